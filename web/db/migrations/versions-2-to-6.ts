import { LIVE_ROWS, SYNC_COLUMNS } from "@db/migrations/sync-columns";

// Statements are separated by ";" and the runner splits at every ";": none may contain one.
// Each added column is one ALTER TABLE, so an interrupted run can be repeated: a column that is
// already there fails with "duplicate column" and the runner skips it.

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

export const VERSION_3 = `
ALTER TABLE items ADD COLUMN primary_unit_id TEXT;
ALTER TABLE items ADD COLUMN track_batches INTEGER NOT NULL DEFAULT 0;
ALTER TABLE items ADD COLUMN track_serial_numbers INTEGER NOT NULL DEFAULT 0;
ALTER TABLE invoice_line_items ADD COLUMN unit_of_measure_id TEXT;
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
ALTER TABLE invoices ADD COLUMN currency_code TEXT;
ALTER TABLE invoices ADD COLUMN exchange_rate REAL;
ALTER TABLE invoices ADD COLUMN foreign_subtotal_minor_units INTEGER;
ALTER TABLE invoices ADD COLUMN foreign_total_minor_units INTEGER;
ALTER TABLE invoices ADD COLUMN foreign_paid_minor_units INTEGER;
ALTER TABLE invoices ADD COLUMN foreign_balance_minor_units INTEGER;
ALTER TABLE invoice_line_items ADD COLUMN foreign_unit_price_minor_units INTEGER;
ALTER TABLE invoice_line_items ADD COLUMN foreign_total_minor_units INTEGER;
ALTER TABLE payments ADD COLUMN currency_code TEXT;
ALTER TABLE payments ADD COLUMN exchange_rate REAL;
ALTER TABLE payments ADD COLUMN foreign_amount_minor_units INTEGER;
ALTER TABLE payments ADD COLUMN exchange_gain_loss_pesewas INTEGER;
ALTER TABLE accounts ADD COLUMN currency_code TEXT;
`;

export const VERSION_5 = `
ALTER TABLE invoices ADD COLUMN requires_fulfillment INTEGER NOT NULL DEFAULT 0;
ALTER TABLE invoices ADD COLUMN fulfillment_status TEXT NOT NULL DEFAULT 'Unfulfilled';
ALTER TABLE invoice_line_items ADD COLUMN quantity_fulfilled REAL NOT NULL DEFAULT 0;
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
CREATE TABLE IF NOT EXISTS expense_categories (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  ${SYNC_COLUMNS}
);
CREATE TABLE IF NOT EXISTS expenses (
  id TEXT PRIMARY KEY,
  category_id TEXT NOT NULL REFERENCES expense_categories(id),
  party_id TEXT,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  amount_pesewas INTEGER NOT NULL,
  vat_pesewas INTEGER NOT NULL DEFAULT 0,
  expense_date TEXT NOT NULL,
  payment_method TEXT NOT NULL,
  reference_number TEXT,
  description TEXT,
  created_by_user_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  ${SYNC_COLUMNS}
);
CREATE INDEX IF NOT EXISTS idx_expense_categories_name ON expense_categories(name) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_expenses_date ON expenses(expense_date) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_expenses_category ON expenses(category_id) ${LIVE_ROWS};
`;
