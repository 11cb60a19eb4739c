import type { z } from "zod";
import { accountRecordSchema } from "@db/contract/entities.generated";
import { formatCurrency, formatGhs, HOME_CURRENCY } from "@money/format";

/** The stored account types, in the order the form offers them (Mobile Money first: the default). */
export const ACCOUNT_TYPES = [
  { value: "MobileMoney", label: "Mobile Money" },
  { value: "Cash", label: "Cash" },
  { value: "Bank", label: "Bank" },
  { value: "Wallet", label: "Wallet" },
] as const;
export type AccountType = (typeof ACCOUNT_TYPES)[number]["value"];

export function isAccountType(value: unknown): value is AccountType {
  return ACCOUNT_TYPES.some((type) => type.value === value);
}

/**
 * An account as screens see it, from either path: the entity contract's account. The local path
 * has no running balance: there the balance is the opening balance until the service's copy is
 * read.
 */
export const accountSchema = accountRecordSchema;
export type Account = z.infer<typeof accountSchema>;

export function balanceOf(account: Account): number {
  return account.balancePesewas ?? account.openingBalancePesewas;
}

/** "GHS 12.50" for a cedi account; the currency's symbol ("$12.50") for any other. */
export function formatAccountAmount(minorUnits: number, currencyCode?: string | null): string {
  return !currencyCode || currencyCode === HOME_CURRENCY
    ? formatGhs(minorUnits)
    : formatCurrency(minorUnits, currencyCode);
}
