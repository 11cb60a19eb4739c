import { toMinorUnits } from "@money/parse";
import { foreignToPesewas } from "@money/foreign";
import type { PaymentRowValues } from "@documents/editor/form-values";
import type { RecordPaymentInput } from "@documents/payments/record-payment";

/** What recording one payment needs; the shape of the payment-recording call. */
export type { RecordPaymentInput };

export type RecordPayment = (input: RecordPaymentInput) => Promise<{ id: string }>;

export const PAYMENT_FAILED_MESSAGE = "Invoice created but payment recording failed";

interface PlanContext {
  invoiceId: string;
  accountId: string;
  /**
   * The document's total in the currency the rows are typed in: pesewas, or the foreign total in
   * a foreign document (then `rate` converts to pesewas).
   */
  totalMinorUnits: number;
  rate: number | null;
}

/**
 * The payments the creation form's rows ask for: a lone empty row pays the full total; rows of 0
 * or less are dropped; a reference is sent for methods other than cash when typed. In a foreign
 * document the rows are in its currency and each payment carries that amount beside its pesewas.
 */
export function plannedPayments(
  rows: readonly PaymentRowValues[],
  context: PlanContext,
): RecordPaymentInput[] {
  const planned: RecordPaymentInput[] = [];
  for (const row of rows) {
    const fullAmount = rows.length === 1 && row.amount.trim() === "";
    const amount = fullAmount ? context.totalMinorUnits : toMinorUnits(row.amount);
    if (amount <= 0) continue;
    const reference = row.method === "Cash" ? "" : row.referenceNumber.trim();
    planned.push({
      invoiceId: context.invoiceId,
      accountId: context.accountId,
      paymentMethod: row.method,
      amountPesewas: context.rate === null ? amount : foreignToPesewas(amount, context.rate),
      ...(context.rate === null ? {} : { foreignAmountMinorUnits: amount }),
      ...(reference ? { referenceNumber: reference } : {}),
    });
  }
  return planned;
}

export interface PaymentOutcome {
  recorded: number;
  failed: number;
}

/**
 * Records the payments one after another; a failure is reported through `onFailure` and the
 * next payment is still tried. Nothing here undoes the document.
 */
export async function recordPayments(
  payments: readonly RecordPaymentInput[],
  record: RecordPayment,
  onFailure: (error: unknown) => void,
): Promise<PaymentOutcome> {
  const outcome: PaymentOutcome = { recorded: 0, failed: 0 };
  for (const payment of payments) {
    try {
      await record(payment);
      outcome.recorded += 1;
    } catch (error) {
      outcome.failed += 1;
      onFailure(error);
    }
  }
  return outcome;
}

/** The closing message: "with payment" only when every payment asked for was recorded. */
export function createdMessage(label: string, number: string, outcome: PaymentOutcome | null) {
  const withPayment = outcome !== null && outcome.recorded > 0 && outcome.failed === 0;
  return withPayment ? `${label} created with payment: ${number}` : `${label} created: ${number}`;
}
