import { foreignToPesewas } from "@money/foreign";
import { formatMinorUnits, HOME_CURRENCY } from "@money/format";
import { toMinorUnits } from "@money/parse";

/** The expense form's money fields as typed. */
export interface ExpenseMoneyInput {
  amount: string;
  vat: string;
  currencyCode: string;
  exchangeRate: string;
}

export interface ExpenseAmounts {
  amountPesewas: number;
  vatPesewas: number;
  currencyCode?: string;
  exchangeRate?: number;
  foreignAmountMinorUnits?: number;
}

/** The typed rate as a number; 0 when it is not one. */
export function rateOf(text: string): number {
  const rate = Number(text.trim());
  return text.trim() !== "" && Number.isFinite(rate) ? rate : 0;
}

/** Why the typed money cannot be saved: a foreign currency needs a rate above 0, as documents do. */
export function expenseRateError(input: ExpenseMoneyInput): string | undefined {
  return input.currencyCode !== HOME_CURRENCY && rateOf(input.exchangeRate) <= 0
    ? "Please enter a valid exchange rate"
    : undefined;
}

/**
 * The amounts an expense sends. In a foreign currency the typed amount is in that currency and
 * converted to pesewas at the rate, which must be above 0 (`expenseRateError`): without one the
 * amount cannot be booked, never as cedis.
 */
export function expenseAmounts(input: ExpenseMoneyInput): ExpenseAmounts {
  const typed = toMinorUnits(input.amount);
  const vatPesewas = toMinorUnits(input.vat);
  if (input.currencyCode === HOME_CURRENCY) return { amountPesewas: typed, vatPesewas };
  const error = expenseRateError(input);
  if (error) throw new Error(error);
  const rate = rateOf(input.exchangeRate);
  return {
    amountPesewas: foreignToPesewas(typed, rate),
    vatPesewas,
    currencyCode: input.currencyCode,
    exchangeRate: rate,
    foreignAmountMinorUnits: typed,
  };
}

/** "= GHS 155.00" under a foreign amount, while both the amount and the rate are above 0. */
export function ghsPreview(input: ExpenseMoneyInput): string | null {
  const typed = toMinorUnits(input.amount);
  const rate = rateOf(input.exchangeRate);
  if (input.currencyCode === HOME_CURRENCY || typed <= 0 || rate <= 0) return null;
  return `= GHS ${formatMinorUnits(foreignToPesewas(typed, rate))}`;
}

/** A stored amount back in the form's terms: major units, the foreign amount when there is one. */
export function typedAmountOf(expense: {
  amountPesewas: number;
  foreignAmountMinorUnits?: number | undefined;
  currencyCode?: string | undefined;
}): string {
  const foreign =
    expense.currencyCode && expense.currencyCode !== HOME_CURRENCY
      ? expense.foreignAmountMinorUnits
      : undefined;
  return formatMinorUnits(foreign ?? expense.amountPesewas);
}
