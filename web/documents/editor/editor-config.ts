import { DOCUMENT_TYPE_INFO, takesPayments, type DocumentType } from "@data/document-types";

/** How the form looks and behaves for one document type. */
export interface EditorConfig {
  type: DocumentType;
  label: string;
  /** The label as it opens a sentence ("Purchase bill created: PB-0001"). */
  messageLabel: string;
  counterparty: "customer" | "vendor";
  /** The purchase-bill form: its own texts, no fulfilment card, no payment section. */
  purchaseBill: boolean;
  /** Estimates have "Valid Until" instead of "Due Date" and take no payment. */
  estimate: boolean;
  withFulfillment: boolean;
  /** Whether creation offers recording payments: only for types that take payments. */
  withPayments: boolean;
  /** Whether an item's purchase price is preferred over its sale price. */
  buying: boolean;
}

export function editorConfig(type: DocumentType): EditorConfig {
  const info = DOCUMENT_TYPE_INFO[type];
  const purchaseBill = type === "PurchaseBill";
  return {
    type,
    label: info.label,
    messageLabel: purchaseBill ? "Purchase bill" : info.label,
    counterparty: info.counterparty,
    purchaseBill,
    estimate: type === "Estimate",
    withFulfillment: type === "SaleInvoice" || type === "DeliveryChallan",
    withPayments: !purchaseBill && takesPayments(type),
    buying: type === "PurchaseBill" || type === "PurchaseOrder",
  };
}

/** Where a document opens after it is created or saved. */
export function documentPath(type: DocumentType, id: string, afterEdit: boolean): string {
  if (type === "Estimate") return `/estimates/${id}`;
  const ownRoute = type === "SaleOrder" || type === "PurchaseOrder" || type === "DeliveryChallan";
  if (afterEdit && ownRoute) return `${DOCUMENT_TYPE_INFO[type].listPath}/${id}`;
  return `/invoices/${id}`;
}
