import { formatMinorUnits, HOME_CURRENCY } from "@money/format";
import { toMinorUnits } from "@money/parse";
import type { ServiceRecord } from "@data/service-records";
import type { Account, AccountType } from "./account-model";

/** The account form's fields as typed. */
export interface AccountFormValues {
  name: string;
  type: AccountType;
  currencyCode: string;
  accountNumber: string;
  openingBalance: string;
  isDefault: boolean;
}

export const NEW_ACCOUNT: AccountFormValues = {
  name: "",
  type: "MobileMoney",
  currencyCode: HOME_CURRENCY,
  accountNumber: "",
  openingBalance: "0",
  isDefault: false,
};

export const NAME_REQUIRED = "Name is required";

export function formValuesOf(account: Account): AccountFormValues {
  const type = account.type as AccountType;
  return {
    name: account.name,
    type,
    currencyCode: account.currencyCode ?? HOME_CURRENCY,
    accountNumber: account.accountNumber ?? "",
    openingBalance: formatMinorUnits(account.openingBalancePesewas),
    isDefault: account.isDefault,
  };
}

/**
 * What a create sends: the opening balance in minor units (0 when not a number), the currency
 * only when it is not GHS, an empty account number as null.
 */
export function createRequest(values: AccountFormValues): ServiceRecord {
  const request: ServiceRecord = {
    name: values.name.trim(),
    type: values.type,
    accountNumber: values.accountNumber.trim() || null,
    openingBalancePesewas: toMinorUnits(values.openingBalance),
    isDefault: values.isDefault,
  };
  if (values.currencyCode !== HOME_CURRENCY) request["currencyCode"] = values.currencyCode;
  return request;
}

/** What an edit sends: the opening balance and currency are set once, at creation. */
export function updateRequest(values: AccountFormValues): ServiceRecord {
  return {
    name: values.name.trim(),
    type: values.type,
    accountNumber: values.accountNumber.trim() || null,
    isDefault: values.isDefault,
  };
}
