import { entityTableColumns } from "@db/migrations/entity-tables";
import { SYNC_COLUMN_LIST } from "@db/migrations/sync-columns";

/*
 * The schema after every migration, column by column, for the tests to compare the migrated
 * database against: each column as "name TYPE [PRIMARY KEY] [NOT NULL] [DEFAULT x]", in physical
 * order. The entity tables' columns are the entity contract's (entity-tables.ts); a database of
 * an earlier version is checked against `testing/schema-version-10.json`.
 */
const SYNC = SYNC_COLUMN_LIST;
const STAMPS = ["created_at TEXT NOT NULL", "updated_at TEXT NOT NULL"];

export const EXPECTED_COLUMNS: Readonly<Record<string, readonly string[]>> = {
  ...entityTableColumns(),
  _sync_meta: ["key TEXT PRIMARY KEY", "value TEXT NOT NULL"],
  _sync_queue: [
    "id INTEGER PRIMARY KEY",
    "entity_type TEXT NOT NULL",
    "entity_id TEXT NOT NULL",
    "operation TEXT NOT NULL",
    "payload TEXT NOT NULL",
    "created_at TEXT NOT NULL",
    "status TEXT NOT NULL DEFAULT 'pending'",
    "attempts INTEGER NOT NULL DEFAULT 0",
    "error TEXT",
  ],
  tax_rates: [
    "id TEXT PRIMARY KEY",
    "tax_type TEXT NOT NULL",
    "rate REAL NOT NULL",
    "name TEXT NOT NULL",
    "effective_from TEXT NOT NULL",
    "effective_to TEXT",
    "is_active INTEGER NOT NULL DEFAULT 1",
    ...STAMPS,
  ],
  exchange_rates: [
    "id TEXT PRIMARY KEY",
    "from_currency_code TEXT NOT NULL",
    "to_currency_code TEXT NOT NULL",
    "rate REAL NOT NULL",
    "effective_date TEXT NOT NULL",
    "source TEXT",
    ...STAMPS,
    ...SYNC,
  ],
  fulfillments: [
    "id TEXT PRIMARY KEY",
    "invoice_id TEXT NOT NULL",
    "fulfillment_date TEXT NOT NULL",
    "collected_by TEXT",
    "notes TEXT",
    "reference_number TEXT",
    "created_by_user_id TEXT NOT NULL",
    "branch_id TEXT",
    ...STAMPS,
    ...SYNC,
  ],
  fulfillment_line_items: [
    "id TEXT PRIMARY KEY",
    "fulfillment_id TEXT NOT NULL",
    "invoice_line_item_id TEXT NOT NULL",
    "quantity_fulfilled REAL NOT NULL",
    ...STAMPS,
  ],
};

/** Foreign keys as "table.column -> parent(column) ON DELETE action". */
export const EXPECTED_FOREIGN_KEYS = [
  "invoice_line_items.invoice_id -> invoices(id) ON DELETE CASCADE",
  "expenses.category_id -> expense_categories(id) ON DELETE NO ACTION",
  "expenses.account_id -> accounts(id) ON DELETE NO ACTION",
  "fulfillments.invoice_id -> invoices(id) ON DELETE CASCADE",
  "fulfillment_line_items.fulfillment_id -> fulfillments(id) ON DELETE CASCADE",
  "fulfillment_line_items.invoice_line_item_id -> invoice_line_items(id) ON DELETE NO ACTION",
];

/**
 * Indexes as "name: table(columns)", with " live rows" when partial on `_is_deleted = 0`, " not yet
 * sent back" on `_sync_version = 0`, and the condition itself for any other partial index.
 */
export const EXPECTED_INDEXES = [
  "idx_sync_queue_status: _sync_queue(status, created_at)",
  "idx_parties_name: parties(name) live rows",
  "idx_items_name: items(name) live rows",
  "idx_invoices_party: invoices(party_id) live rows",
  "idx_invoices_date: invoices(invoice_date) live rows",
  "idx_invoice_line_items_invoice: invoice_line_items(invoice_id)",
  "idx_payments_invoice: payments(invoice_id) live rows",
  "idx_payments_party: payments(party_id) live rows",
  "idx_tax_rates_type_active: tax_rates(tax_type, is_active)",
  "idx_exchange_rates_pair_date: exchange_rates(from_currency_code, to_currency_code, effective_date) live rows",
  "idx_fulfillments_invoice: fulfillments(invoice_id) live rows",
  "idx_fulfillment_line_items_fulfillment: fulfillment_line_items(fulfillment_id)",
  "idx_expense_categories_name: expense_categories(name) live rows",
  "idx_expenses_date: expenses(expense_date) live rows",
  "idx_expenses_category: expenses(category_id) live rows",
  "idx_sync_queue_pending_entity: _sync_queue(entity_id) where status = 'pending'",
  ...["parties", "items", "invoices", "payments", "accounts", "expenses", "expense_categories"].map(
    (table) => `idx_${table}_unsynced: ${table}(id) not yet sent back`,
  ),
  "idx_invoices_type_date: invoices(document_type, invoice_date, status, total_pesewas) live rows",
  "idx_invoices_open_balance: invoices(document_type, due_date, status, balance_pesewas) where _is_deleted = 0 AND balance_pesewas > 0",
  "idx_invoices_created: invoices(created_at) live rows",
  "idx_payments_direction_date: payments(direction, payment_date, amount_pesewas) live rows",
  "idx_payments_created: payments(created_at) live rows",
];
