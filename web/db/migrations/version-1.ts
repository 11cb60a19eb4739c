import { LIVE_ROWS, SYNC_COLUMNS } from "@db/migrations/sync-columns";

// Statements are separated by ";" and the runner splits at every ";": none may contain one.
export const VERSION_1 = `
CREATE TABLE IF NOT EXISTS parties (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  type TEXT NOT NULL,
  phone TEXT,
  email TEXT,
  tin TEXT,
  address TEXT,
  city TEXT,
  region TEXT,
  credit_limit_pesewas INTEGER,
  opening_balance_pesewas INTEGER NOT NULL DEFAULT 0,
  group_id TEXT,
  notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  ${SYNC_COLUMNS}
);

CREATE TABLE IF NOT EXISTS items (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  type TEXT NOT NULL,
  description TEXT,
  hs_code TEXT,
  sku TEXT,
  barcode TEXT,
  category_id TEXT,
  sale_price_pesewas INTEGER NOT NULL,
  purchase_price_pesewas INTEGER,
  tax_rate TEXT NOT NULL DEFAULT 'Standard',
  track_inventory INTEGER NOT NULL DEFAULT 1,
  low_stock_threshold INTEGER,
  opening_stock INTEGER NOT NULL DEFAULT 0,
  image_url TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  ${SYNC_COLUMNS}
);

CREATE TABLE IF NOT EXISTS invoices (
  id TEXT PRIMARY KEY,
  document_type TEXT NOT NULL,
  invoice_number TEXT NOT NULL,
  party_id TEXT NOT NULL,
  invoice_date TEXT NOT NULL,
  due_date TEXT,
  reference_number TEXT,
  converted_from_id TEXT,
  subtotal_pesewas INTEGER NOT NULL DEFAULT 0,
  discount_pesewas INTEGER NOT NULL DEFAULT 0,
  vat_pesewas INTEGER NOT NULL DEFAULT 0,
  nhil_pesewas INTEGER NOT NULL DEFAULT 0,
  getfund_pesewas INTEGER NOT NULL DEFAULT 0,
  covid_levy_pesewas INTEGER NOT NULL DEFAULT 0,
  total_pesewas INTEGER NOT NULL DEFAULT 0,
  paid_pesewas INTEGER NOT NULL DEFAULT 0,
  balance_pesewas INTEGER NOT NULL DEFAULT 0,
  is_tax_inclusive INTEGER NOT NULL DEFAULT 0,
  vat_rate_used REAL NOT NULL DEFAULT 0,
  nhil_rate_used REAL NOT NULL DEFAULT 0,
  getfund_rate_used REAL NOT NULL DEFAULT 0,
  covid_levy_rate_used REAL NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'Draft',
  payment_method TEXT,
  notes TEXT,
  terms_and_conditions TEXT,
  created_by_user_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  ${SYNC_COLUMNS}
);

CREATE TABLE IF NOT EXISTS invoice_line_items (
  id TEXT PRIMARY KEY,
  invoice_id TEXT NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
  item_id TEXT,
  description TEXT NOT NULL,
  quantity REAL NOT NULL,
  unit_price_pesewas INTEGER NOT NULL,
  discount_pesewas INTEGER NOT NULL DEFAULT 0,
  tax_rate TEXT NOT NULL DEFAULT 'Standard',
  vat_pesewas INTEGER NOT NULL DEFAULT 0,
  nhil_pesewas INTEGER NOT NULL DEFAULT 0,
  getfund_pesewas INTEGER NOT NULL DEFAULT 0,
  covid_levy_pesewas INTEGER NOT NULL DEFAULT 0,
  total_pesewas INTEGER NOT NULL DEFAULT 0,
  sort_order INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS payments (
  id TEXT PRIMARY KEY,
  direction TEXT NOT NULL,
  party_id TEXT NOT NULL,
  invoice_id TEXT,
  account_id TEXT NOT NULL,
  amount_pesewas INTEGER NOT NULL,
  payment_date TEXT NOT NULL,
  payment_method TEXT NOT NULL,
  reference_number TEXT,
  notes TEXT,
  created_by_user_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  ${SYNC_COLUMNS}
);

CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY,
  type TEXT NOT NULL,
  name TEXT NOT NULL,
  account_number TEXT,
  opening_balance_pesewas INTEGER NOT NULL DEFAULT 0,
  is_default INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  ${SYNC_COLUMNS}
);

CREATE TABLE IF NOT EXISTS _sync_meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS _sync_queue (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  entity_type TEXT NOT NULL,
  entity_id TEXT NOT NULL,
  operation TEXT NOT NULL,
  payload TEXT NOT NULL,
  created_at TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  attempts INTEGER NOT NULL DEFAULT 0,
  error TEXT
);

CREATE INDEX IF NOT EXISTS idx_sync_queue_status ON _sync_queue(status, created_at);
CREATE INDEX IF NOT EXISTS idx_parties_name ON parties(name) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_items_name ON items(name) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_invoices_party ON invoices(party_id) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_invoices_date ON invoices(invoice_date) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_invoice_line_items_invoice ON invoice_line_items(invoice_id);
CREATE INDEX IF NOT EXISTS idx_payments_invoice ON payments(invoice_id) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_payments_party ON payments(party_id) ${LIVE_ROWS};
`;
