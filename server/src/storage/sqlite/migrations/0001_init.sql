-- Users, sign-in codes, sessions, companies, memberships, number series and the activity log.
-- Times are milliseconds since 1970-01-01 UTC; flags are 0 or 1.

CREATE TABLE users (
  id TEXT PRIMARY KEY,
  phone_number TEXT NOT NULL UNIQUE,
  full_name TEXT NOT NULL DEFAULT '',
  email TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);

CREATE TABLE otp_codes (
  phone_number TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  channel TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  consumed INTEGER NOT NULL DEFAULT 0,
  last_sent_at INTEGER NOT NULL,
  window_started_at INTEGER NOT NULL,
  sends_in_window INTEGER NOT NULL
);

CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  revoked_at INTEGER
);
CREATE INDEX sessions_user ON sessions(user_id);

CREATE TABLE access_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
);
CREATE INDEX access_tokens_session ON access_tokens(session_id);

CREATE TABLE refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL,
  replaced_at INTEGER
);
CREATE INDEX refresh_tokens_session ON refresh_tokens(session_id);

CREATE TABLE companies (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  phone TEXT,
  email TEXT,
  address TEXT,
  city TEXT,
  region TEXT,
  website TEXT,
  tin TEXT,
  logo_file TEXT,
  signature_file TEXT,
  invoice_template TEXT NOT NULL DEFAULT 'Classic',
  inv_paper_size TEXT,
  inv_is_landscape INTEGER,
  inv_accent_color TEXT,
  inv_branded_accent_color TEXT,
  inv_show_company_address INTEGER,
  inv_show_company_phone INTEGER,
  inv_show_company_email INTEGER,
  inv_show_company_tin INTEGER,
  inv_show_company_website INTEGER,
  inv_show_signature INTEGER,
  inv_footer_text TEXT,
  tax_scheme TEXT NOT NULL DEFAULT 'Standard',
  is_tax_inclusive INTEGER NOT NULL DEFAULT 0,
  multi_currency_enabled INTEGER NOT NULL DEFAULT 0,
  transaction_sms_enabled INTEGER NOT NULL DEFAULT 0,
  sms_reminders_enabled INTEGER NOT NULL DEFAULT 0,
  default_reminder_schedule_id TEXT,
  sms_sender_id TEXT,
  business_type TEXT NOT NULL DEFAULT 'General',
  pharmacy_license_number TEXT,
  pharmacy_license_expiry_date TEXT,
  pharmacist_in_charge TEXT,
  pharmacist_license_number TEXT,
  expiry_alert_days INTEGER NOT NULL DEFAULT 90,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);

CREATE TABLE custom_roles (
  id TEXT PRIMARY KEY,
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  description TEXT,
  permissions TEXT NOT NULL DEFAULT '', -- comma-separated permission keys
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX custom_roles_company ON custom_roles(company_id);

CREATE TABLE company_members (
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role TEXT NOT NULL,
  custom_role_id TEXT REFERENCES custom_roles(id),
  is_active INTEGER NOT NULL DEFAULT 1,
  joined_at INTEGER NOT NULL,
  PRIMARY KEY (company_id, user_id)
);
CREATE INDEX company_members_user ON company_members(user_id);

CREATE TABLE number_series (
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  document_type TEXT NOT NULL,
  prefix TEXT NOT NULL,
  next_number INTEGER NOT NULL,
  PRIMARY KEY (company_id, document_type)
);

CREATE TABLE activity_log (
  id TEXT PRIMARY KEY,
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  user_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  action TEXT NOT NULL,
  details TEXT,
  created_at INTEGER NOT NULL
);
CREATE INDEX activity_log_company_time ON activity_log(company_id, created_at);
