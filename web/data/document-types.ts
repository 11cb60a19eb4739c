/**
 * The eight kinds of commercial document. They share one record, one table of lines and one set
 * of screens; this table is the one place that says how each is labelled, titled, numbered,
 * listed and routed.
 */
export const DOCUMENT_TYPES = [
  "SaleInvoice",
  "Estimate",
  "SaleOrder",
  "DeliveryChallan",
  "CreditNote",
  "PurchaseBill",
  "PurchaseOrder",
  "DebitNote",
] as const;
export type DocumentType = (typeof DOCUMENT_TYPES)[number];

export const DOCUMENT_STATUSES = [
  "Draft",
  "Sent",
  "Paid",
  "PartiallyPaid",
  "Overdue",
  "Cancelled",
  "Void",
  "Accepted",
  "Rejected",
  "Expired",
  "Converted",
] as const;
export type DocumentStatus = (typeof DOCUMENT_STATUSES)[number];

export const FULFILLMENT_STATUSES = ["Unfulfilled", "PartiallyFulfilled", "Fulfilled"] as const;
export type FulfillmentStatus = (typeof FULFILLMENT_STATUSES)[number];

export interface DocumentTypeInfo {
  label: string;
  /** Heads the printed document. */
  pdfTitle: string;
  defaultPrefix: string;
  counterparty: "customer" | "vendor";
  /** The type's list screen; debit notes have none. */
  listPath: string | null;
  /** Whether the start-up seeds this type's number series from the service. */
  seededFromService: boolean;
}

export const DOCUMENT_TYPE_INFO: Record<DocumentType, DocumentTypeInfo> = {
  SaleInvoice: {
    label: "Invoice",
    pdfTitle: "INVOICE",
    defaultPrefix: "INV",
    counterparty: "customer",
    listPath: "/invoices",
    seededFromService: true,
  },
  Estimate: {
    label: "Estimate",
    pdfTitle: "ESTIMATE",
    defaultPrefix: "EST",
    counterparty: "customer",
    listPath: "/estimates",
    seededFromService: true,
  },
  SaleOrder: {
    label: "Sale Order",
    pdfTitle: "SALE ORDER",
    defaultPrefix: "SO",
    counterparty: "customer",
    listPath: "/sale-orders",
    seededFromService: false,
  },
  DeliveryChallan: {
    label: "Delivery Challan",
    pdfTitle: "DELIVERY CHALLAN",
    defaultPrefix: "DC",
    counterparty: "customer",
    listPath: "/delivery-challans",
    seededFromService: false,
  },
  CreditNote: {
    label: "Credit Note",
    pdfTitle: "CREDIT NOTE",
    defaultPrefix: "CN",
    counterparty: "customer",
    listPath: "/credit-notes",
    seededFromService: true,
  },
  PurchaseBill: {
    label: "Purchase Bill",
    pdfTitle: "PURCHASE BILL",
    defaultPrefix: "PB",
    counterparty: "vendor",
    listPath: "/purchases",
    seededFromService: true,
  },
  PurchaseOrder: {
    label: "Purchase Order",
    pdfTitle: "PURCHASE ORDER",
    defaultPrefix: "PO",
    counterparty: "vendor",
    listPath: "/purchase-orders",
    seededFromService: false,
  },
  DebitNote: {
    label: "Debit Note",
    pdfTitle: "DEBIT NOTE",
    defaultPrefix: "DN",
    counterparty: "vendor",
    listPath: null,
    seededFromService: true,
  },
};

export function isDocumentType(value: unknown): value is DocumentType {
  return typeof value === "string" && (DOCUMENT_TYPES as readonly string[]).includes(value);
}

/** What screens and printouts use for a type; an unknown type reads as a sale invoice. */
export function documentTypeInfo(type: string | null | undefined): DocumentTypeInfo {
  return isDocumentType(type) ? DOCUMENT_TYPE_INFO[type] : DOCUMENT_TYPE_INFO.SaleInvoice;
}

/** Payments against a purchase bill go out; every other payment comes in. */
export function paymentDirection(type: string): "In" | "Out" {
  return type === "PurchaseBill" ? "Out" : "In";
}

/** Types that take no payment: quotes, orders and delivery notes. */
const UNPAYABLE: ReadonlySet<string> = new Set([
  "Estimate",
  "SaleOrder",
  "PurchaseOrder",
  "DeliveryChallan",
]);

export function takesPayments(type: string): boolean {
  return !UNPAYABLE.has(type);
}

/** Statuses after which a document moves no further. */
export function isTerminalStatus(status: string): boolean {
  return status === "Void" || status === "Converted" || status === "Rejected";
}

/** A document number: prefix, hyphen, counter padded to at least four digits (INV-0042, INV-12345). */
export function formatDocumentNumber(prefix: string, counter: number): string {
  return `${prefix}-${String(counter).padStart(4, "0")}`;
}
