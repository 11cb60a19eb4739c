import { z } from "zod";
import { invoiceLineRecordSchema, invoiceRecordSchema } from "@db/contract/entities.generated";
import type { BadgeVariant } from "@ui/badge";

// A document as the screens see it, from the local database or from the service: the entity
// contract's, read so that a record short of a required field still shows. Fields the service
// alone carries (the party's contact, the payments of a read) are optional.

const text = z.string().optional().catch(undefined);
const int = z.number().int().catch(0);
const optionalInt = z.number().int().optional().catch(undefined);
const optionalNumber = z.number().optional().catch(undefined);

export const documentLineSchema = invoiceLineRecordSchema.extend({
  invoiceId: text,
  description: z.string().catch(""),
  quantity: z.number().catch(0),
  unitPricePesewas: int,
});
export type DocumentLine = z.infer<typeof documentLineSchema>;

/** What a document's view shows of each of its payments. */
export const documentPaymentSchema = z.object({
  id: z.string(),
  amountPesewas: int,
  paymentDate: z.string().catch(""),
  paymentMethod: z.string().catch(""),
  referenceNumber: text,
  currencyCode: text,
  exchangeRate: optionalNumber,
  foreignAmountMinorUnits: optionalInt,
  exchangeGainLossPesewas: optionalInt,
});
export type DocumentPayment = z.infer<typeof documentPaymentSchema>;

/** A document as the lists show it; both paths' list rows carry every field but the lines. */
export const documentSummarySchema = invoiceRecordSchema.omit({ lineItems: true }).extend({
  documentType: z.string().catch("SaleInvoice"),
  invoiceNumber: z.string().catch(""),
  partyId: text,
  partyName: z.string().catch(""),
  invoiceDate: z.string().catch(""),
  createdByUserId: text,
});
export type DocumentSummary = z.infer<typeof documentSummarySchema>;

export const documentSchema = documentSummarySchema.extend({
  partyEmail: text,
  partyPhone: text,
  lineItems: z.array(documentLineSchema).catch([]),
  payments: z.array(documentPaymentSchema).catch([]),
});
export type DocumentRecord = z.infer<typeof documentSchema>;

/** A document in a currency other than the cedi. */
export function isForeign(document: { currencyCode?: string | undefined }): boolean {
  return Boolean(document.currencyCode) && document.currencyCode !== "GHS";
}

export function statusLabel(status: string): string {
  return status === "PartiallyPaid" ? "Partially Paid" : status;
}

const STATUS_TONES: Record<string, string> = {
  Draft: "bg-muted text-foreground",
  Sent: "bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-300",
  Paid: "bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300",
  PartiallyPaid: "bg-yellow-100 text-yellow-800 dark:bg-yellow-900/40 dark:text-yellow-300",
  Overdue: "bg-red-100 text-red-800 dark:bg-red-900/40 dark:text-red-300",
  Cancelled: "bg-muted text-muted-foreground",
  Void: "bg-muted text-muted-foreground",
  Accepted: "bg-emerald-100 text-emerald-800 dark:bg-emerald-900/40 dark:text-emerald-300",
  Rejected: "bg-red-100 text-red-800 dark:bg-red-900/40 dark:text-red-300",
  Expired: "bg-amber-100 text-amber-800 dark:bg-amber-900/40 dark:text-amber-300",
  Converted: "bg-purple-100 text-purple-800 dark:bg-purple-900/40 dark:text-purple-300",
};

/** The badge colours of the statuses; an unknown status reads as a draft. */
export function statusTone(status: string): string {
  return STATUS_TONES[status] ?? STATUS_TONES["Draft"] ?? "";
}

export const FULFILLMENT_LABELS: Record<string, string> = {
  Unfulfilled: "Unfulfilled",
  PartiallyFulfilled: "Partially Fulfilled",
  Fulfilled: "Fulfilled",
};

export const fulfillmentBadge = (status: string): BadgeVariant =>
  status === "Fulfilled" ? "success" : status === "PartiallyFulfilled" ? "warning" : "secondary";

/** Where a document opens: its type's own view, purchase bills and debit notes under invoices. */
export function documentViewPath(type: string, id: string): string {
  const base = VIEW_BASES[type] ?? "/invoices";
  return `${base}/${encodeURIComponent(id)}`;
}

const VIEW_BASES: Record<string, string> = {
  Estimate: "/estimates",
  SaleOrder: "/sale-orders",
  PurchaseOrder: "/purchase-orders",
  DeliveryChallan: "/delivery-challans",
  CreditNote: "/credit-notes",
};

/** The view's back button: the type's list, invoices for the rest. */
export function documentListPath(type: string): string {
  return type === "PurchaseBill" ? "/purchases" : (VIEW_BASES[type] ?? "/invoices");
}

/** The editor of a document: purchase bills have their own form, notes use the invoice form. */
export function documentEditPath(type: string, id: string): string {
  const base = type === "PurchaseBill" ? "/purchases" : (VIEW_BASES[type] ?? "/invoices");
  const editable = base === "/credit-notes" ? "/invoices" : base;
  return `${editable}/${encodeURIComponent(id)}/edit`;
}
