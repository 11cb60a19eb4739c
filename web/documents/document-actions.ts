import { documentTypeInfo, isTerminalStatus, takesPayments } from "@data/document-types";

/**
 * Which buttons the document view offers, by type and status. A pure table so that every
 * combination is tested in one place; what each button does lives with the view.
 */

export type DocumentActionId =
  | "edit"
  | "markSent"
  | "accept"
  | "reject"
  | "convertToInvoice"
  | "convertToSaleOrder"
  | "orderToInvoice"
  | "createDeliveryChallan"
  | "convertToPurchaseBill"
  | "recordPayment"
  | "momoPayment"
  | "cardPayment"
  | "creditNote"
  | "debitNote"
  | "makeRecurring"
  | "void";

export interface DocumentAction {
  id: DocumentActionId;
  label: string;
}

export interface DocumentActionContext {
  /** The company takes Mobile Money and card payments through the gateway. */
  onlinePaymentsEnabled: boolean;
  /** The user may manage recurring invoices ("Make Recurring" leads there). */
  manageRecurring?: boolean;
}

const LABELS: Record<DocumentActionId, string> = {
  edit: "Edit",
  markSent: "Mark as Sent",
  accept: "Accept",
  reject: "Reject",
  convertToInvoice: "Convert to Invoice",
  convertToSaleOrder: "Convert to Sale Order",
  orderToInvoice: "Convert to Invoice",
  createDeliveryChallan: "Create Delivery Challan",
  convertToPurchaseBill: "Convert to Purchase Bill",
  recordPayment: "Record Payment",
  momoPayment: "MoMo Payment",
  cardPayment: "Card Payment",
  creditNote: "Credit Note",
  debitNote: "Debit Note",
  makeRecurring: "Make Recurring",
  void: "Void",
};

const RULES: readonly [DocumentActionId, (type: string, status: string) => boolean][] = [
  ["edit", (_, status) => status === "Draft"],
  ["markSent", (_, status) => status === "Draft"],
  ["accept", (type, status) => type === "Estimate" && status === "Sent"],
  ["reject", (type, status) => type === "Estimate" && status === "Sent"],
  ["convertToInvoice", (type, status) => type === "Estimate" && !isTerminalStatus(status)],
  ["convertToSaleOrder", (type, status) => type === "Estimate" && !isTerminalStatus(status)],
  ["orderToInvoice", (type, status) => type === "SaleOrder" && !isTerminalStatus(status)],
  [
    "createDeliveryChallan",
    (type, status) => (type === "SaleOrder" || type === "SaleInvoice") && !isTerminalStatus(status),
  ],
  [
    "convertToPurchaseBill",
    (type, status) => type === "PurchaseOrder" && !isTerminalStatus(status),
  ],
  ["recordPayment", (type, status) => payable(type, status)],
  [
    "creditNote",
    (type, status) => type === "SaleInvoice" && status !== "Void" && status !== "Draft",
  ],
  [
    "debitNote",
    (type, status) => type === "PurchaseBill" && status !== "Void" && status !== "Draft",
  ],
  ["makeRecurring", (type, status) => type === "SaleInvoice" && status !== "Void"],
  ["void", (_, status) => status !== "Void"],
];

/** Payments are taken by invoices, bills and notes that are neither void nor fully paid. */
export function payable(type: string, status: string): boolean {
  return takesPayments(type) && status !== "Void" && status !== "Paid";
}

export function documentActions(
  document: { documentType: string; status: string },
  context: DocumentActionContext,
): DocumentAction[] {
  const { documentType: type, status } = document;
  const actions: DocumentAction[] = [];
  for (const [id, shown] of RULES) {
    if (!shown(type, status)) continue;
    if (id === "makeRecurring" && context.manageRecurring !== true) continue;
    actions.push({ id, label: LABELS[id] });
    if (id === "recordPayment" && type === "SaleInvoice" && context.onlinePaymentsEnabled) {
      actions.push({ id: "momoPayment", label: LABELS.momoPayment });
      actions.push({ id: "cardPayment", label: LABELS.cardPayment });
    }
  }
  return actions;
}

/** A service-only action: the call it makes and what it reports. */
export interface ServiceActionCall {
  path: (id: string) => string;
  body: Record<string, unknown>;
  failure: string;
  /** The success text, given the document's label and the answered document's number. */
  success: (label: string, number: string) => string;
  /** The answer is a new document, which then opens. */
  opensResult: boolean;
}

const convertTo = (target: string, label: string): ServiceActionCall => ({
  path: (id) => `/invoices/${encodeURIComponent(id)}/convert-to`,
  body: { targetDocumentType: target },
  failure: "Failed to convert document",
  success: (_, number) => `Converted to ${label} ${number}`,
  opensResult: true,
});

export const SERVICE_ACTIONS: Partial<Record<DocumentActionId, ServiceActionCall>> = {
  markSent: {
    path: (id) => `/invoices/${encodeURIComponent(id)}/send`,
    body: {},
    failure: "Failed to send invoice",
    success: (label) => `${label} marked as sent`,
    opensResult: false,
  },
  accept: {
    path: (id) => `/invoices/${encodeURIComponent(id)}/accept`,
    body: {},
    failure: "Failed to accept estimate",
    success: () => "Estimate accepted",
    opensResult: false,
  },
  reject: {
    path: (id) => `/invoices/${encodeURIComponent(id)}/reject`,
    body: {},
    failure: "Failed to reject estimate",
    success: () => "Estimate rejected",
    opensResult: false,
  },
  convertToInvoice: {
    path: (id) => `/invoices/${encodeURIComponent(id)}/convert`,
    body: {},
    failure: "Failed to convert estimate",
    success: (_, number) => `Converted to Invoice ${number}`,
    opensResult: true,
  },
  convertToSaleOrder: convertTo("SaleOrder", "Sale Order"),
  orderToInvoice: convertTo("SaleInvoice", "Invoice"),
  createDeliveryChallan: convertTo("DeliveryChallan", "Delivery Challan"),
  convertToPurchaseBill: convertTo("PurchaseBill", "Purchase Bill"),
  creditNote: {
    path: (id) => `/invoices/${encodeURIComponent(id)}/credit-note`,
    body: {},
    failure: "Failed to create credit note",
    success: (_, number) => `Credit note ${number} created`,
    opensResult: true,
  },
  debitNote: {
    path: (id) => `/invoices/${encodeURIComponent(id)}/debit-note`,
    body: {},
    failure: "Failed to create debit note",
    success: (_, number) => `Debit note ${number} created`,
    opensResult: true,
  },
};

/** The recurring-invoice form filled from the invoice. */
export function makeRecurringPath(id: string): string {
  return `/recurring-invoices/new?fromInvoice=${encodeURIComponent(id)}`;
}

/** Where a document made by an action opens: credit notes under their own list, the rest under invoices. */
export function resultPath(actionId: DocumentActionId, id: string): string {
  const base = actionId === "creditNote" ? "/credit-notes" : "/invoices";
  return `${base}/${encodeURIComponent(id)}`;
}

export function voidedMessage(type: string): string {
  return `${documentTypeInfo(type).label} voided`;
}
