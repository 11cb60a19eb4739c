-- Exchange rates quoted from a foreign currency to GHS, effective from a date (one rate per pair
-- and day: setting it again replaces it). The rate is held in millionths of a cedi per unit.

CREATE TABLE exchange_rates (
  id TEXT PRIMARY KEY,
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  from_currency_code TEXT NOT NULL,
  to_currency_code TEXT NOT NULL,
  rate_millionths BIGINT NOT NULL,
  effective_date TEXT NOT NULL,
  source TEXT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  UNIQUE (company_id, from_currency_code, to_currency_code, effective_date)
);

-- Withholding-tax rules (by expense category, party or both) and the certificates issued to
-- parties. Rates are hundredths of a percent, amounts pesewas, periods YYYY-MM.

CREATE TABLE wht_configurations (
  id TEXT PRIMARY KEY,
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  expense_category_name TEXT,
  party_id TEXT,
  party_name TEXT,
  rate_hundredths BIGINT NOT NULL,
  effective_from TEXT NOT NULL,
  is_active SMALLINT NOT NULL DEFAULT 1,
  created_at BIGINT NOT NULL
);
CREATE INDEX wht_configurations_company ON wht_configurations(company_id, effective_from);

CREATE TABLE wht_certificates (
  id TEXT PRIMARY KEY,
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  sequence BIGINT NOT NULL,
  certificate_number TEXT NOT NULL,
  party_id TEXT NOT NULL,
  party_name TEXT NOT NULL,
  gross_amount_pesewas BIGINT NOT NULL,
  wht_rate_hundredths BIGINT NOT NULL,
  wht_amount_pesewas BIGINT NOT NULL,
  tax_period TEXT NOT NULL,
  status TEXT NOT NULL,
  issued_date TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  UNIQUE (company_id, sequence)
);
