-- The schema a company database holds at version 10, as SQLite keeps it (sqlite_master), made by
-- the client of that version: databases in use hold exactly this, and the migration tests bring
-- it to the current version. Every statement ends at the first semicolon after it begins.

CREATE TABLE _sync_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);

CREATE TABLE parties (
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
  _sync_status TEXT NOT NULL DEFAULT 'pending',
  _sync_version INTEGER NOT NULL DEFAULT 0,
  _is_deleted INTEGER NOT NULL DEFAULT 0,
  _deleted_at TEXT
);

CREATE TABLE items (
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
  _sync_status TEXT NOT NULL DEFAULT 'pending',
  _sync_version INTEGER NOT NULL DEFAULT 0,
  _is_deleted INTEGER NOT NULL DEFAULT 0,
  _deleted_at TEXT
, primary_unit_id TEXT, track_batches INTEGER NOT NULL DEFAULT 0, track_serial_numbers INTEGER NOT NULL DEFAULT 0, drug_schedule TEXT NOT NULL DEFAULT 'None', generic_name TEXT, manufacturer TEXT, dosage_form TEXT, strength TEXT, requires_prescription INTEGER NOT NULL DEFAULT 0, nhia_code TEXT, storage_condition TEXT, current_stock INTEGER);

CREATE TABLE invoices (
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
  _sync_status TEXT NOT NULL DEFAULT 'pending',
  _sync_version INTEGER NOT NULL DEFAULT 0,
  _is_deleted INTEGER NOT NULL DEFAULT 0,
  _deleted_at TEXT
, currency_code TEXT, exchange_rate REAL, foreign_subtotal_minor_units INTEGER, foreign_total_minor_units INTEGER, foreign_paid_minor_units INTEGER, foreign_balance_minor_units INTEGER, requires_fulfillment INTEGER NOT NULL DEFAULT 0, fulfillment_status TEXT NOT NULL DEFAULT 'Unfulfilled', valid_until_date TEXT);

CREATE TABLE invoice_line_items (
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
, unit_of_measure_id TEXT, foreign_unit_price_minor_units INTEGER, foreign_total_minor_units INTEGER, quantity_fulfilled REAL NOT NULL DEFAULT 0);

CREATE TABLE payments (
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
  _sync_status TEXT NOT NULL DEFAULT 'pending',
  _sync_version INTEGER NOT NULL DEFAULT 0,
  _is_deleted INTEGER NOT NULL DEFAULT 0,
  _deleted_at TEXT
, currency_code TEXT, exchange_rate REAL, foreign_amount_minor_units INTEGER, exchange_gain_loss_pesewas INTEGER);

CREATE TABLE accounts (
  id TEXT PRIMARY KEY,
  type TEXT NOT NULL,
  name TEXT NOT NULL,
  account_number TEXT,
  opening_balance_pesewas INTEGER NOT NULL DEFAULT 0,
  is_default INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  _sync_status TEXT NOT NULL DEFAULT 'pending',
  _sync_version INTEGER NOT NULL DEFAULT 0,
  _is_deleted INTEGER NOT NULL DEFAULT 0,
  _deleted_at TEXT
, currency_code TEXT);

CREATE TABLE _sync_queue (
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

CREATE INDEX idx_sync_queue_status ON _sync_queue(status, created_at);

CREATE INDEX idx_parties_name ON parties(name) WHERE _is_deleted = 0;

CREATE INDEX idx_items_name ON items(name) WHERE _is_deleted = 0;

CREATE INDEX idx_invoices_party ON invoices(party_id) WHERE _is_deleted = 0;

CREATE INDEX idx_invoices_date ON invoices(invoice_date) WHERE _is_deleted = 0;

CREATE INDEX idx_invoice_line_items_invoice ON invoice_line_items(invoice_id);

CREATE INDEX idx_payments_invoice ON payments(invoice_id) WHERE _is_deleted = 0;

CREATE INDEX idx_payments_party ON payments(party_id) WHERE _is_deleted = 0;

CREATE TABLE tax_rates (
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

CREATE INDEX idx_tax_rates_type_active ON tax_rates(tax_type, is_active);

CREATE TABLE exchange_rates (
  id TEXT PRIMARY KEY,
  from_currency_code TEXT NOT NULL,
  to_currency_code TEXT NOT NULL,
  rate REAL NOT NULL,
  effective_date TEXT NOT NULL,
  source TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  _sync_status TEXT NOT NULL DEFAULT 'pending',
  _sync_version INTEGER NOT NULL DEFAULT 0,
  _is_deleted INTEGER NOT NULL DEFAULT 0,
  _deleted_at TEXT
);

CREATE INDEX idx_exchange_rates_pair_date
  ON exchange_rates(from_currency_code, to_currency_code, effective_date) WHERE _is_deleted = 0;

CREATE TABLE fulfillments (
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
  _sync_status TEXT NOT NULL DEFAULT 'pending',
  _sync_version INTEGER NOT NULL DEFAULT 0,
  _is_deleted INTEGER NOT NULL DEFAULT 0,
  _deleted_at TEXT
);

CREATE TABLE fulfillment_line_items (
  id TEXT PRIMARY KEY,
  fulfillment_id TEXT NOT NULL REFERENCES fulfillments(id) ON DELETE CASCADE,
  invoice_line_item_id TEXT NOT NULL REFERENCES invoice_line_items(id),
  quantity_fulfilled REAL NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE INDEX idx_fulfillments_invoice ON fulfillments(invoice_id) WHERE _is_deleted = 0;

CREATE INDEX idx_fulfillment_line_items_fulfillment
  ON fulfillment_line_items(fulfillment_id);

CREATE TABLE expense_categories (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  _sync_status TEXT NOT NULL DEFAULT 'pending',
  _sync_version INTEGER NOT NULL DEFAULT 0,
  _is_deleted INTEGER NOT NULL DEFAULT 0,
  _deleted_at TEXT
);

CREATE TABLE expenses (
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
  _sync_status TEXT NOT NULL DEFAULT 'pending',
  _sync_version INTEGER NOT NULL DEFAULT 0,
  _is_deleted INTEGER NOT NULL DEFAULT 0,
  _deleted_at TEXT
);

CREATE INDEX idx_expense_categories_name ON expense_categories(name) WHERE _is_deleted = 0;

CREATE INDEX idx_expenses_date ON expenses(expense_date) WHERE _is_deleted = 0;

CREATE INDEX idx_expenses_category ON expenses(category_id) WHERE _is_deleted = 0;

CREATE INDEX idx_sync_queue_pending_entity ON _sync_queue(entity_id)
  WHERE status = 'pending';

CREATE INDEX idx_parties_unsynced ON parties(id) WHERE _sync_version = 0;

CREATE INDEX idx_items_unsynced ON items(id) WHERE _sync_version = 0;

CREATE INDEX idx_invoices_unsynced ON invoices(id) WHERE _sync_version = 0;

CREATE INDEX idx_payments_unsynced ON payments(id) WHERE _sync_version = 0;

CREATE INDEX idx_accounts_unsynced ON accounts(id) WHERE _sync_version = 0;

CREATE INDEX idx_expenses_unsynced ON expenses(id) WHERE _sync_version = 0;

CREATE INDEX idx_expense_categories_unsynced ON expense_categories(id) WHERE _sync_version = 0;

CREATE INDEX idx_invoices_type_date
  ON invoices(document_type, invoice_date, status, total_pesewas) WHERE _is_deleted = 0;

CREATE INDEX idx_invoices_open_balance
  ON invoices(document_type, due_date, status, balance_pesewas)
  WHERE _is_deleted = 0 AND balance_pesewas > 0;

CREATE INDEX idx_invoices_created ON invoices(created_at) WHERE _is_deleted = 0;

CREATE INDEX idx_payments_direction_date
  ON payments(direction, payment_date, amount_pesewas) WHERE _is_deleted = 0;

CREATE INDEX idx_payments_created ON payments(created_at) WHERE _is_deleted = 0;
