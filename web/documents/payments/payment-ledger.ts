import { paymentDirection } from "@data/document-types";
import { repositoriesIn } from "@data/repositories/instances";
import type { Row } from "@data/repositories/local-repository";
import type { LocalDatabase } from "@db/local-database";
import { foreignPayment, isForeignDocument, settleDocument } from "@money/foreign";

// The local path of recording and voiding a payment. Each runs as one transaction: the payment
// row, the document's paid amount, balance and status, and their queued changes are stored
// together or not at all.

export const PAYMENT_METHODS = [
  { value: "MobileMoney", label: "Mobile Money" },
  { value: "Cash", label: "Cash" },
  { value: "BankTransfer", label: "Bank Transfer" },
  { value: "Card", label: "Card" },
  { value: "Cheque", label: "Cheque" },
] as const;

export function paymentMethodLabel(method: string): string {
  return PAYMENT_METHODS.find((m) => m.value === method)?.label ?? method;
}

export interface RecordPaymentInput {
  invoiceId: string;
  amountPesewas: number;
  accountId: string;
  paymentMethod: string;
  referenceNumber?: string;
  paymentDate?: string;
  foreignAmountMinorUnits?: number;
  /** The rate of this payment for a foreign document; the document's rate when left out. */
  exchangeRate?: number;
  notes?: string;
}

export interface LedgerContext {
  db: LocalDatabase;
  userId: string;
  /** "YYYY-MM-DD", the date of a payment given none. */
  today: string;
}

/** Statuses a change of payments never moves. */
const SETTLED_ELSEWHERE = new Set(["Void", "Cancelled", "Converted"]);

const num = (value: unknown): number => (typeof value === "number" ? value : 0);
const optNum = (value: unknown): number | null => (typeof value === "number" ? value : null);

/**
 * Paid, balance and status of a document once `paid` has been paid against it; a foreign
 * document is settled by its foreign balance (`settleDocument`).
 */
function settled(document: Row, paid: number, foreignPaid: number | null): Row {
  const foreignTotal = optNum(document["foreign_total_minor_units"]);
  const owed = settleDocument(
    num(document["total_pesewas"]),
    paid,
    foreignPaid === null || foreignTotal === null
      ? null
      : { totalMinorUnits: foreignTotal, paidMinorUnits: foreignPaid },
  );
  const changes: Row = {
    paid_pesewas: paid,
    balance_pesewas: owed.balancePesewas,
    status: owed.settled ? "Paid" : "PartiallyPaid",
  };
  if (foreignPaid !== null) {
    changes["foreign_paid_minor_units"] = foreignPaid;
    changes["foreign_balance_minor_units"] = owed.foreignBalanceMinorUnits ?? 0;
  }
  return changes;
}

/** The amounts a payment records against `document`, in pesewas and, when foreign, its currency. */
export function paymentAmounts(document: Row, input: RecordPaymentInput) {
  const currency = typeof document["currency_code"] === "string" ? document["currency_code"] : null;
  const documentRate = optNum(document["exchange_rate"]);
  if (!isForeignDocument(currency, documentRate) || documentRate === null) {
    return { amountPesewas: input.amountPesewas, foreign: null };
  }
  const rate = input.exchangeRate && input.exchangeRate > 0 ? input.exchangeRate : documentRate;
  // A payment given only in cedis is converted at the payment's rate, never read as foreign units.
  const figures = foreignPayment({
    amountPesewas: input.amountPesewas,
    foreignAmountMinorUnits: input.foreignAmountMinorUnits,
    rate,
    documentRate,
  });
  return {
    amountPesewas: figures.amountPesewas,
    foreign: {
      currencyCode: currency,
      rate,
      amountMinorUnits: figures.foreignAmountMinorUnits,
      gainLossPesewas: figures.exchangeGainLossPesewas,
    },
  };
}

export async function recordPaymentLocally(
  context: LedgerContext,
  input: RecordPaymentInput,
): Promise<{ id: string }> {
  if (!Number.isSafeInteger(input.amountPesewas) || input.amountPesewas <= 0) {
    throw new Error("Enter a valid amount");
  }
  return context.db.transaction(async (tx) => {
    const { invoices, payments } = repositoriesIn(tx);
    const document = await invoices.getById(input.invoiceId);
    if (!document) throw new Error("Invoice not found");
    const { amountPesewas, foreign } = paymentAmounts(document, input);
    const id = crypto.randomUUID();
    const payment: Row = {
      id,
      direction: paymentDirection(String(document["document_type"])),
      party_id: document["party_id"] ?? "",
      invoice_id: input.invoiceId,
      account_id: input.accountId,
      amount_pesewas: amountPesewas,
      payment_date: input.paymentDate || context.today,
      payment_method: input.paymentMethod,
      reference_number: input.referenceNumber || null,
      notes: input.notes || null,
      created_by_user_id: context.userId,
    };
    if (foreign) {
      payment["currency_code"] = foreign.currencyCode;
      payment["exchange_rate"] = foreign.rate;
      payment["foreign_amount_minor_units"] = foreign.amountMinorUnits;
      payment["exchange_gain_loss_pesewas"] = foreign.gainLossPesewas;
    }
    await payments.create(payment);
    const foreignPaid = foreign
      ? num(document["foreign_paid_minor_units"]) + foreign.amountMinorUnits
      : null;
    await invoices.update(
      input.invoiceId,
      settled(document, num(document["paid_pesewas"]) + amountPesewas, foreignPaid),
    );
    return { id };
  });
}

/**
 * Voids a payment: the payment is marked deleted (queued), and its document's paid amount,
 * balance and status are reversed here as the service reverses them when the delete arrives.
 * The document's figures are not queued: the service's copy replaces ours at the next pull, or,
 * should the service refuse the void, the copy of the document its refusal carries.
 * A document with nothing left paid goes back to "Sent"; a void, cancelled or converted
 * document keeps its status, as on the service.
 */
export async function voidPaymentLocally(db: LocalDatabase, paymentId: string): Promise<void> {
  await db.transaction(async (tx) => {
    const { invoices, payments } = repositoriesIn(tx);
    const payment = await payments.getById(paymentId);
    if (!payment) throw new Error("Payment not found");
    await payments.delete(paymentId);
    const invoiceId = payment["invoice_id"];
    const document = typeof invoiceId === "string" ? await invoices.getById(invoiceId) : null;
    if (!document) return;
    const paid = Math.max(0, num(document["paid_pesewas"]) - num(payment["amount_pesewas"]));
    const foreignAmount = optNum(payment["foreign_amount_minor_units"]);
    const foreignPaid =
      foreignAmount === null
        ? null
        : Math.max(0, num(document["foreign_paid_minor_units"]) - foreignAmount);
    const changes = settled(document, paid, foreignPaid);
    if (paid === 0) changes["status"] = "Sent";
    if (SETTLED_ELSEWHERE.has(String(document["status"])))
      changes["status"] = String(document["status"]);
    await invoices.setPaidFigures(tx, String(invoiceId), changes);
  });
}
