import { z } from "zod";
import { ITEM_STOCK } from "@data/repositories/item-stock";

/*
 * The home dashboard's figures, read from the company's local database alone, so that they show
 * with or without a connection. Every function takes the database as an argument and runs only
 * reads; the amounts are the stored pesewas (cedis), also for documents in another currency.
 */

/** The part of the local database the dashboard reads through. */
export interface DashboardReader {
  queryAll(
    sql: string,
    params?: readonly (string | number | null)[],
  ): Promise<readonly Record<string, unknown>[]>;
}

/** Calendar dates ("YYYY-MM-DD") by the local clock: the month runs [monthStart, nextMonthStart). */
export interface DashboardDates {
  monthStart: string;
  nextMonthStart: string;
  today: string;
}

const ymd = (year: number, monthIndex: number, day: number) =>
  `${String(year).padStart(4, "0")}-${String(monthIndex + 1).padStart(2, "0")}-${String(day).padStart(2, "0")}`;

export function dashboardDates(now: Date): DashboardDates {
  const year = now.getFullYear();
  const month = now.getMonth();
  return {
    monthStart: ymd(year, month, 1),
    nextMonthStart: month === 11 ? ymd(year + 1, 0, 1) : ymd(year, month + 1, 1),
    today: ymd(year, month, now.getDate()),
  };
}

/** A sum or count as a plain number (SQLite hands very large integers over as bigint). */
const amount = z
  .union([z.number(), z.bigint(), z.null()])
  .transform((v) => (v === null ? 0 : Number(v)));
const optionalText = z
  .string()
  .nullish()
  .transform((v) => v ?? null);

const figuresSchema = z.object({
  salesPesewas: amount,
  purchasesPesewas: amount,
  receivablesPesewas: amount,
  payablesPesewas: amount,
  cashInPesewas: amount,
  cashOutPesewas: amount,
  overdueCount: amount,
});
export type DashboardFigures = z.infer<typeof figuresSchema>;

// Documents that count: live, and not void or cancelled; drafts are left out of the month's
// trade but their balances are still owed. The terms repeat the partial indexes' conditions
// (`_is_deleted = 0`, `balance_pesewas > 0`) word for word, so SQLite can use those indexes.
const MONTH_TOTAL = `SELECT COALESCE(SUM(total_pesewas), 0) FROM invoices
  WHERE _is_deleted = 0 AND document_type = ? AND invoice_date >= ? AND invoice_date < ?
    AND status NOT IN ('Void', 'Cancelled', 'Draft')`;
const OPEN_BALANCE = `FROM invoices
  WHERE _is_deleted = 0 AND balance_pesewas > 0 AND document_type = ?
    AND status NOT IN ('Void', 'Cancelled', 'Paid')`;
const CASH = `SELECT COALESCE(SUM(amount_pesewas), 0) FROM payments
  WHERE _is_deleted = 0 AND direction = ? AND payment_date >= ? AND payment_date < ?`;

// The receivables and the overdue count come from one pass over the open sale invoices: that
// walk is the longest of the dashboard's, as a company may have many documents still owed.
const FIGURES_SQL = `SELECT
  (${MONTH_TOTAL}) AS salesPesewas,
  (${MONTH_TOTAL}) AS purchasesPesewas,
  owed.receivablesPesewas,
  (SELECT COALESCE(SUM(balance_pesewas), 0) ${OPEN_BALANCE}) AS payablesPesewas,
  (${CASH}) AS cashInPesewas,
  (${CASH}) AS cashOutPesewas,
  owed.overdueCount
  FROM (SELECT COALESCE(SUM(balance_pesewas), 0) AS receivablesPesewas,
      COALESCE(SUM(due_date < ?), 0) AS overdueCount
    ${OPEN_BALANCE}) AS owed`;

export async function readFigures(
  db: DashboardReader,
  dates: DashboardDates,
): Promise<DashboardFigures> {
  const month = [dates.monthStart, dates.nextMonthStart];
  const rows = await db.queryAll(FIGURES_SQL, [
    ...["SaleInvoice", ...month],
    ...["PurchaseBill", ...month],
    "PurchaseBill",
    ...["In", ...month],
    ...["Out", ...month],
    ...[dates.today, "SaleInvoice"],
  ]);
  return figuresSchema.parse(rows[0]);
}

const recentDocumentSchema = z.object({
  id: z.string(),
  invoiceNumber: z.string().catch(""),
  documentType: z.string().catch("SaleInvoice"),
  partyName: optionalText,
  totalPesewas: amount,
  status: z.string().catch("Draft"),
});
export type RecentDocument = z.infer<typeof recentDocumentSchema>;

/** The five documents made last, void ones left out. */
export async function readRecentDocuments(db: DashboardReader): Promise<RecentDocument[]> {
  const rows = await db.queryAll(
    `SELECT i.id, i.invoice_number AS invoiceNumber, i.document_type AS documentType,
       p.name AS partyName, i.total_pesewas AS totalPesewas, i.status
     FROM invoices i LEFT JOIN parties p ON p.id = i.party_id
     WHERE i._is_deleted = 0 AND i.status <> 'Void'
     ORDER BY i.created_at DESC LIMIT 5`,
  );
  return rows.map((row) => recentDocumentSchema.parse(row));
}

const recentPaymentSchema = z.object({
  id: z.string(),
  invoiceId: optionalText,
  partyName: optionalText,
  direction: z.string().catch("In"),
  paymentMethod: z.string().catch(""),
  amountPesewas: amount,
  paymentDate: z.string().catch(""),
});
export type RecentPayment = z.infer<typeof recentPaymentSchema>;

/** The five payments recorded last; voided (deleted) ones left out. */
export async function readRecentPayments(db: DashboardReader): Promise<RecentPayment[]> {
  const rows = await db.queryAll(
    `SELECT pay.id, pay.invoice_id AS invoiceId, p.name AS partyName, pay.direction,
       pay.payment_method AS paymentMethod, pay.amount_pesewas AS amountPesewas,
       pay.payment_date AS paymentDate
     FROM payments pay LEFT JOIN parties p ON p.id = pay.party_id
     WHERE pay._is_deleted = 0
     ORDER BY pay.created_at DESC LIMIT 5`,
  );
  return rows.map((row) => recentPaymentSchema.parse(row));
}

const lowStockSchema = z.object({
  id: z.string(),
  name: z.string().catch(""),
  sku: optionalText,
  currentStock: amount,
  threshold: amount,
  salePricePesewas: amount,
});
export type LowStockItem = z.infer<typeof lowStockSchema>;

/**
 * Up to ten items at or below their threshold, lowest stock first. The stock is the service's
 * last figure, which each pulled copy brings up to date, or for an item not yet sent back its
 * opening stock.
 */
export async function readLowStock(db: DashboardReader): Promise<LowStockItem[]> {
  const rows = await db.queryAll(
    `SELECT id, name, sku, ${ITEM_STOCK} AS currentStock, low_stock_threshold AS threshold,
       sale_price_pesewas AS salePricePesewas
     FROM items
     WHERE _is_deleted = 0 AND track_inventory = 1 AND low_stock_threshold IS NOT NULL
       AND ${ITEM_STOCK} <= low_stock_threshold
     ORDER BY ${ITEM_STOCK} ASC, name ASC LIMIT 10`,
  );
  return rows.map((row) => lowStockSchema.parse(row));
}

export interface Dashboard {
  figures: DashboardFigures;
  recentDocuments: RecentDocument[];
  recentPayments: RecentPayment[];
  lowStock: LowStockItem[];
}

/** Everything the dashboard shows, for the month and day of `now`. */
export async function readDashboard(db: DashboardReader, now: Date): Promise<Dashboard> {
  const dates = dashboardDates(now);
  return {
    figures: await readFigures(db, dates),
    recentDocuments: await readRecentDocuments(db),
    recentPayments: await readRecentPayments(db),
    lowStock: await readLowStock(db),
  };
}
