-- The levy rates of each company, effective-dated. A rate is kept in hundredths of a percent
-- (15 % is 1500, 2.5 % is 250), the precision the levy arithmetic works in; dates are YYYY-MM-DD.

CREATE TABLE tax_rates (
  id TEXT PRIMARY KEY,
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  tax_type TEXT NOT NULL,
  rate_hundredths INTEGER NOT NULL,
  effective_from TEXT NOT NULL,
  effective_to TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX tax_rates_company ON tax_rates(company_id, effective_from);
