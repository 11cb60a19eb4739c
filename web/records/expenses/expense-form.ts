import { formatMinorUnits, HOME_CURRENCY } from "@money/format";
import type { ServiceRecord } from "@data/service-records";
import { todayUtc } from "@ui/date";
import { expenseAmounts, expenseRateError, typedAmountOf } from "./expense-amount";
import type { Expense, PaymentMethod } from "./expense-model";

/** The expense form's fields as typed. */
export interface ExpenseFormValues {
  categoryId: string;
  currencyCode: string;
  exchangeRate: string;
  amount: string;
  vat: string;
  expenseDate: string;
  paymentMethod: PaymentMethod;
  accountId: string;
  referenceNumber: string;
  description: string;
  /** Kept from a stored expense; the form offers no field for it. */
  partyId?: string;
}

export function newExpenseForm(now: Date = new Date()): ExpenseFormValues {
  return {
    categoryId: "",
    currencyCode: HOME_CURRENCY,
    exchangeRate: "",
    amount: "",
    vat: "0",
    expenseDate: todayUtc(now),
    paymentMethod: "Cash",
    accountId: "",
    referenceNumber: "",
    description: "",
  };
}

export function expenseFormOf(expense: Expense): ExpenseFormValues {
  return {
    categoryId: expense.categoryId,
    currencyCode: expense.currencyCode ?? HOME_CURRENCY,
    exchangeRate: expense.exchangeRate === undefined ? "" : String(expense.exchangeRate),
    amount: typedAmountOf(expense),
    vat: formatMinorUnits(expense.vatPesewas),
    expenseDate: expense.expenseDate,
    paymentMethod: expense.paymentMethod as PaymentMethod,
    accountId: expense.accountId,
    referenceNumber: expense.referenceNumber ?? "",
    description: expense.description ?? "",
    ...(expense.partyId ? { partyId: expense.partyId } : {}),
  };
}

export interface ExpenseFormErrors {
  exchangeRate?: string;
}

/** Why the form cannot be saved yet; empty when it can. */
export function validateExpenseForm(values: ExpenseFormValues): ExpenseFormErrors {
  const exchangeRate = expenseRateError(values);
  return exchangeRate ? { exchangeRate } : {};
}

/**
 * What a save sends (once `validateExpenseForm` passes). The category and account are sent as chosen, empty when none is: the
 * service refuses them and its message is shown.
 */
export function expenseRequest(values: ExpenseFormValues): ServiceRecord {
  return {
    categoryId: values.categoryId,
    ...(values.partyId ? { partyId: values.partyId } : {}),
    accountId: values.accountId,
    ...expenseAmounts(values),
    expenseDate: values.expenseDate,
    paymentMethod: values.paymentMethod,
    referenceNumber: values.referenceNumber.trim() || null,
    description: values.description.trim() || null,
  };
}
