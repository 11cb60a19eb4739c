-- Recurring invoices: templates from which the service issues a sale invoice every month. The
-- lines are kept as one JSON list (they are only ever read and written with the template).
-- `revision` grows with every change; an issue or an edit names the revision it read, so two
-- service processes never issue the same month twice and an edit never undoes an issue.

CREATE TABLE recurring_invoices (
  id TEXT PRIMARY KEY,
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  party_id TEXT NOT NULL,
  day_of_month BIGINT NOT NULL CHECK (day_of_month BETWEEN 1 AND 28),
  start_date TEXT NOT NULL,
  end_date TEXT,
  due_date_days_after BIGINT NOT NULL,
  is_active BIGINT NOT NULL DEFAULT 1,
  next_run_date TEXT,
  last_run_date TEXT,
  invoices_generated BIGINT NOT NULL DEFAULT 0,
  discount_pesewas BIGINT NOT NULL DEFAULT 0,
  notes TEXT,
  terms_and_conditions TEXT,
  line_items TEXT NOT NULL,
  created_by_user_id TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  revision BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX recurring_invoices_company ON recurring_invoices(company_id, created_at);
CREATE INDEX recurring_invoices_due ON recurring_invoices(is_active, next_run_date);

-- One row per issued month ("YYYY-MM") of a template: the unique key is the last guard against
-- issuing a month twice.
CREATE TABLE recurring_invoice_runs (
  recurring_invoice_id TEXT NOT NULL REFERENCES recurring_invoices(id) ON DELETE CASCADE,
  run_month TEXT NOT NULL,
  company_id TEXT NOT NULL,
  run_date TEXT NOT NULL,
  invoice_id TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  PRIMARY KEY (recurring_invoice_id, run_month)
);
