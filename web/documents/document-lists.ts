import { DOCUMENT_STATUSES, type DocumentType } from "@data/document-types";

/**
 * The seven document list screens as data: one generic list screen reads its title, buttons,
 * texts and columns from here.
 */

export type DocumentColumn =
  "number" | "party" | "date" | "dueDate" | "validUntil" | "total" | "balance" | "status";

export interface DocumentListConfig {
  path: string;
  documentType: DocumentType;
  title: string;
  /** The new-document button and where it leads; credit notes have none. */
  create: { label: string; to: string } | null;
  searchPlaceholder: string;
  columns: readonly DocumentColumn[];
  /** Header of the party column. */
  partyHeader: "Party" | "Vendor" | "Customer";
  voidedMessage: string;
  empty: string;
  statusFilter: boolean;
  /** A foreign document's total shows in its currency with the cedi amount beneath. */
  foreignTotals: boolean;
}

const FULL: readonly DocumentColumn[] = [
  "number",
  "party",
  "date",
  "dueDate",
  "total",
  "balance",
  "status",
];

export const DOCUMENT_LISTS: readonly DocumentListConfig[] = [
  {
    path: "/invoices",
    documentType: "SaleInvoice",
    title: "Invoices",
    create: { label: "New Invoice", to: "/invoices/new" },
    searchPlaceholder: "Search invoices...",
    columns: FULL,
    partyHeader: "Party",
    voidedMessage: "Invoice voided",
    empty: "No invoices found. Create your first one!",
    statusFilter: true,
    foreignTotals: true,
  },
  {
    path: "/estimates",
    documentType: "Estimate",
    title: "Estimates",
    create: { label: "New Estimate", to: "/estimates/new" },
    searchPlaceholder: "Search invoices...",
    columns: FULL.map((c) => (c === "dueDate" ? "validUntil" : c)),
    partyHeader: "Party",
    voidedMessage: "Invoice voided",
    empty: "No estimates found. Create your first one!",
    statusFilter: true,
    foreignTotals: true,
  },
  {
    path: "/credit-notes",
    documentType: "CreditNote",
    title: "Credit Notes",
    create: null,
    searchPlaceholder: "Search invoices...",
    columns: FULL,
    partyHeader: "Party",
    voidedMessage: "Invoice voided",
    empty: "No credit notes found.",
    statusFilter: false,
    foreignTotals: true,
  },
  {
    path: "/purchases",
    documentType: "PurchaseBill",
    title: "Purchase Bills",
    create: { label: "New Purchase Bill", to: "/purchases/new" },
    searchPlaceholder: "Search purchase bills...",
    columns: FULL,
    partyHeader: "Vendor",
    voidedMessage: "Purchase bill voided",
    empty: "No purchase bills found. Create your first one!",
    statusFilter: true,
    foreignTotals: false,
  },
  {
    path: "/sale-orders",
    documentType: "SaleOrder",
    title: "Sale Orders",
    create: { label: "New Sale Order", to: "/sale-orders/new" },
    searchPlaceholder: "Search sale orders...",
    columns: ["number", "party", "date", "dueDate", "total", "status"],
    partyHeader: "Customer",
    voidedMessage: "Sale order voided",
    empty: "No sale orders found. Create your first one!",
    statusFilter: true,
    foreignTotals: false,
  },
  {
    path: "/purchase-orders",
    documentType: "PurchaseOrder",
    title: "Purchase Orders",
    create: { label: "New Purchase Order", to: "/purchase-orders/new" },
    searchPlaceholder: "Search purchase orders...",
    columns: ["number", "party", "date", "dueDate", "total", "status"],
    partyHeader: "Vendor",
    voidedMessage: "Purchase order voided",
    empty: "No purchase orders found. Create your first one!",
    statusFilter: true,
    foreignTotals: false,
  },
  {
    path: "/delivery-challans",
    documentType: "DeliveryChallan",
    title: "Delivery Challans",
    create: { label: "New Delivery Challan", to: "/delivery-challans/new" },
    searchPlaceholder: "Search delivery challans...",
    columns: ["number", "party", "date", "total", "status"],
    partyHeader: "Customer",
    voidedMessage: "Delivery challan voided",
    empty: "No delivery challans found. Create your first one!",
    statusFilter: true,
    foreignTotals: false,
  },
];

export function columnHeader(config: DocumentListConfig, column: DocumentColumn): string {
  switch (column) {
    case "number":
      return "Number";
    case "party":
      return config.partyHeader;
    case "date":
      return "Date";
    case "dueDate":
      return "Due Date";
    case "validUntil":
      return "Valid Until";
    case "total":
      return "Total";
    case "balance":
      return "Balance";
    case "status":
      return "Status";
  }
}

/** The list's read: its type, the page, and the status and search when given. */
export function listFilters(
  config: DocumentListConfig,
  page: number,
  status: string,
  search: string,
) {
  return {
    page,
    pageSize: 20,
    documentType: config.documentType,
    ...(config.statusFilter && status !== "all" ? { status } : {}),
    ...(search ? { search } : {}),
  };
}

/**
 * The status filter a list opens with: the one the address names ("/invoices?status=Overdue"
 * from the dashboard), when the list filters by status and the name is a status; else all.
 */
export function initialStatusFilter(config: DocumentListConfig, named: string | null): string {
  if (!config.statusFilter || named === null) return "all";
  return (DOCUMENT_STATUSES as readonly string[]).includes(named) ? named : "all";
}
