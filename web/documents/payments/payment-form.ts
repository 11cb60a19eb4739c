import { foreignToPesewas } from "@money/foreign";
import type { RecordPaymentInput } from "./payment-ledger";

/** What the record-payment dialog holds when the user submits it. */
export interface PaymentForm {
  /** Minor units of the document's currency, or null when not a valid amount. */
  amount: number | null;
  /** The typed rate; blank uses the document's. */
  rate: string;
  accountId: string;
  paymentMethod: string;
  paymentDate: string;
  referenceNumber: string;
}

export interface PayableDocument {
  id: string;
  balancePesewas: number;
  /** Set for a document in another currency with a rate. */
  foreign?: { code: string; rate: number; balanceMinorUnits: number | undefined } | undefined;
}

/** The typed rate when it is a number above 0, else the document's. */
export function effectiveRate(form: Pick<PaymentForm, "rate">, documentRate: number): number {
  const typed = Number(form.rate.trim());
  return form.rate.trim() !== "" && Number.isFinite(typed) && typed > 0 ? typed : documentRate;
}

/** Checks the dialog in order and builds the request, or answers the first failure's text. */
export function checkPayment(
  document: PayableDocument,
  form: PaymentForm,
): { request: RecordPaymentInput } | { error: string } {
  const amount = form.amount ?? 0;
  if (amount <= 0) return { error: "Enter a valid amount" };
  const foreign = document.foreign;
  if (foreign) {
    if (foreign.balanceMinorUnits !== undefined && amount > foreign.balanceMinorUnits) {
      return { error: "Amount exceeds outstanding foreign balance" };
    }
  } else if (amount > document.balancePesewas) {
    return { error: "Amount exceeds outstanding balance" };
  }
  if (!form.accountId) return { error: "Please select an account" };
  const request: RecordPaymentInput = {
    invoiceId: document.id,
    amountPesewas: amount,
    accountId: form.accountId,
    paymentMethod: form.paymentMethod,
    ...(form.paymentDate ? { paymentDate: form.paymentDate } : {}),
    ...(form.referenceNumber.trim() ? { referenceNumber: form.referenceNumber.trim() } : {}),
  };
  if (foreign) {
    const rate = effectiveRate(form, foreign.rate);
    request.amountPesewas = foreignToPesewas(amount, rate);
    request.foreignAmountMinorUnits = amount;
    request.exchangeRate = rate;
  }
  return { request };
}
