import { formatMinorUnits, HOME_CURRENCY } from "@money/format";
import type { ServiceRecord } from "@db/service-records";
import { todayUtc } from "@ui/date";
import { expenseAmounts, typedAmountOf } from "./expense-amount";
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

/**
 * What a save sends. The category and account are sent as chosen, empty when none is: the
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
