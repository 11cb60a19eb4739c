import { currentTaxRates, lineAmount, type TaxRateSet } from "@money/levies";
import { formatMinorUnits } from "@money/format";
import { toMinorUnits } from "@money/parse";
import { calculateTotals, type DocumentTotals } from "@money/totals";
import type { PosBill } from "./pos-state";

// The checkout panel's arithmetic: the bill's totals (standard scheme, prices without the
// levies, the bill discount as the document discount), the payment rows and what they leave.

export const PAYMENT_METHODS = [
  { value: "Cash", label: "Cash" },
  { value: "MobileMoney", label: "Mobile Money" },
  { value: "Card", label: "Card" },
  { value: "BankTransfer", label: "Bank Transfer" },
] as const;
export type PaymentMethod = (typeof PAYMENT_METHODS)[number]["value"];

export function methodLabel(method: string): string {
  return PAYMENT_METHODS.find((m) => m.value === method)?.label ?? method;
}

export interface PaymentRow {
  id: string;
  method: PaymentMethod;
  /** As typed, in cedis. */
  amount: string;
  reference: string;
}

export function billTotals(bill: PosBill, rates: TaxRateSet = currentTaxRates()): DocumentTotals {
  return calculateTotals(bill.cartItems, bill.cartDiscount, false, false, rates);
}

export function cartLineTotal(line: {
  quantity: number;
  unitPricePesewas: number;
  discountPesewas: number;
}): number {
  return lineAmount(line.quantity, line.unitPricePesewas, line.discountPesewas);
}

/** One row, nothing typed: the cashier takes the whole total by that method. */
export function isSingleEmpty(rows: readonly PaymentRow[]): boolean {
  return rows.length === 1 && (rows[0] as PaymentRow).amount.trim() === "";
}

export interface Tender {
  tenderedPesewas: number;
  /** Shown as "Remaining" when above 0. */
  remainingPesewas: number;
  /** Shown as "Change" when above 0. */
  changePesewas: number;
  canCheckout: boolean;
}

export function tender(rows: readonly PaymentRow[], totalPesewas: number): Tender {
  const single = isSingleEmpty(rows);
  const tendered = single ? totalPesewas : rows.reduce((sum, r) => sum + toMinorUnits(r.amount), 0);
  const remaining = single ? 0 : Math.max(0, totalPesewas - tendered);
  return {
    tenderedPesewas: tendered,
    remainingPesewas: remaining,
    changePesewas: Math.max(0, tendered - totalPesewas),
    canCheckout: single || remaining === 0,
  };
}

/** "Bal": what is left of the total after the other rows, as it is typed (two decimals). */
export function balanceFor(rows: readonly PaymentRow[], rowId: string, totalPesewas: number) {
  const others = rows
    .filter((r) => r.id !== rowId)
    .reduce((sum, r) => sum + toMinorUnits(r.amount), 0);
  return formatMinorUnits(Math.max(0, totalPesewas - others));
}

export interface CheckoutPayment {
  method: PaymentMethod;
  amountPesewas: number;
  referenceNumber?: string;
}

/** The payments a checkout sends: rows of nothing are dropped; none left, nothing is sent. */
export function checkoutPayments(
  rows: readonly PaymentRow[],
  totalPesewas: number,
): CheckoutPayment[] {
  const single = isSingleEmpty(rows);
  const payments: CheckoutPayment[] = [];
  for (const row of rows) {
    const amount = single ? totalPesewas : toMinorUnits(row.amount);
    if (amount <= 0) continue;
    const reference = row.method !== "Cash" ? row.reference.trim() : "";
    payments.push({
      method: row.method,
      amountPesewas: amount,
      ...(reference ? { referenceNumber: reference } : {}),
    });
  }
  return payments;
}

export interface CheckoutRequest {
  partyId?: string;
  lineItems: {
    itemId: string;
    description: string;
    quantity: number;
    unitPricePesewas: number;
    discountPesewas: number;
    taxRate: string;
  }[];
  payments: CheckoutPayment[];
  discountPesewas: number;
  notes?: string;
  clientRequestId: string;
}

export function checkoutRequest(
  bill: PosBill,
  payments: CheckoutPayment[],
  clientRequestId: string,
): CheckoutRequest {
  const notes = bill.notes.trim();
  return {
    ...(bill.partyId ? { partyId: bill.partyId } : {}),
    lineItems: bill.cartItems.map((l) => ({
      itemId: l.itemId,
      description: l.description,
      quantity: l.quantity,
      unitPricePesewas: l.unitPricePesewas,
      discountPesewas: l.discountPesewas,
      taxRate: l.taxRate,
    })),
    payments,
    discountPesewas: bill.cartDiscount,
    ...(notes ? { notes } : {}),
    clientRequestId,
  };
}
