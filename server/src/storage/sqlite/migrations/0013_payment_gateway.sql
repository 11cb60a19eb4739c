-- The payment gateway's settings per company. The secret key is stored sealed with the
-- service's settings key, never in the clear.

CREATE TABLE payment_gateway_settings (
  company_id TEXT PRIMARY KEY REFERENCES companies(id) ON DELETE CASCADE,
  paystack_enabled INTEGER NOT NULL DEFAULT 0,
  public_key TEXT,
  sealed_secret_key TEXT,
  mobile_money_number TEXT,
  mobile_money_name TEXT,
  show_momo_qr_on_invoice INTEGER NOT NULL DEFAULT 0,
  updated_at INTEGER NOT NULL
);

-- Online payment requests (Mobile Money prompts, card links, payments made on the public page).
-- The reference is unique across companies; a successful one names the payment it recorded, so a
-- confirmation that arrives twice records nothing the second time.

CREATE TABLE online_payment_transactions (
  id TEXT PRIMARY KEY,
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  invoice_id TEXT NOT NULL,
  reference TEXT NOT NULL UNIQUE,
  provider TEXT NOT NULL,
  customer_phone TEXT,
  customer_email TEXT,
  account_id TEXT,
  amount_pesewas INTEGER NOT NULL,
  status TEXT NOT NULL,
  failure_reason TEXT,
  payment_id TEXT,
  initiated_by_user_id TEXT,
  initiated_at INTEGER NOT NULL,
  settled_at INTEGER
);
CREATE INDEX online_payment_transactions_invoice
  ON online_payment_transactions(company_id, invoice_id, initiated_at);
