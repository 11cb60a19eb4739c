import { LIVE_ROWS, SYNC_COLUMNS } from "@db/migrations/sync-columns";

// Statements are separated by ";" and the runner splits at every ";": none may contain one.
// The entity tables' columns of these versions come from the entity contract (entity-tables.ts):
// the expense tables of version 6, and the columns versions 3, 4 and 5 add, each one ALTER TABLE,
// so an interrupted run can be repeated: a column that is already there fails with "duplicate
// column" and the runner skips it.

export const VERSION_2 = `
CREATE TABLE IF NOT EXISTS tax_rates (
  id TEXT PRIMARY KEY,
  tax_type TEXT NOT NULL,
  rate REAL NOT NULL,
  name TEXT NOT NULL,
  effective_from TEXT NOT NULL,
  effective_to TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_tax_rates_type_active ON tax_rates(tax_type, is_active);
`;

export const VERSION_4 = `
CREATE TABLE IF NOT EXISTS exchange_rates (
  id TEXT PRIMARY KEY,
  from_currency_code TEXT NOT NULL,
  to_currency_code TEXT NOT NULL,
  rate REAL NOT NULL,
  effective_date TEXT NOT NULL,
  source TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  ${SYNC_COLUMNS}
);
CREATE INDEX IF NOT EXISTS idx_exchange_rates_pair_date
  ON exchange_rates(from_currency_code, to_currency_code, effective_date) ${LIVE_ROWS};
`;

export const VERSION_5 = `
CREATE TABLE IF NOT EXISTS fulfillments (
  id TEXT PRIMARY KEY,
  invoice_id TEXT NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
  fulfillment_date TEXT NOT NULL,
  collected_by TEXT,
  notes TEXT,
  reference_number TEXT,
  created_by_user_id TEXT NOT NULL,
  branch_id TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  ${SYNC_COLUMNS}
);
CREATE TABLE IF NOT EXISTS fulfillment_line_items (
  id TEXT PRIMARY KEY,
  fulfillment_id TEXT NOT NULL REFERENCES fulfillments(id) ON DELETE CASCADE,
  invoice_line_item_id TEXT NOT NULL REFERENCES invoice_line_items(id),
  quantity_fulfilled REAL NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_fulfillments_invoice ON fulfillments(invoice_id) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_fulfillment_line_items_fulfillment
  ON fulfillment_line_items(fulfillment_id);
`;

export const VERSION_6 = `
CREATE INDEX IF NOT EXISTS idx_expense_categories_name ON expense_categories(name) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_expenses_date ON expenses(expense_date) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_expenses_category ON expenses(category_id) ${LIVE_ROWS};
`;
