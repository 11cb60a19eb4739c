/*
 * Holds the store's SQL as constants whose contract with the calling code is positional: the order
 * of selected columns and the placeholder numbers must match the code that reads and binds them.
 * Macros share column lists between statements on the same table. Several updates carry their
 * precondition in the WHERE clause, so check and write are one step and the affected-row count
 * tells whether the change was made.
 */
#pragma once

// Every statement the SQL store runs, as named constants. They are written in the subset that
// SQLite and PostgreSQL share, with $1..$n placeholders (SQLite reads them as ?n). The engines'
// schemas differ only in column types (migrations/ per engine).

namespace lumeno::storage::queries {

// Users.
inline constexpr const char kFindUserByPhone[] =
    "SELECT id, phone_number, full_name, email, created_at, updated_at FROM users "
    "WHERE phone_number = $1";
inline constexpr const char kFindUserById[] =
    "SELECT id, phone_number, full_name, email, created_at, updated_at FROM users WHERE id = $1";
inline constexpr const char kInsertUser[] =
    "INSERT INTO users (id, phone_number, full_name, email, created_at, updated_at) "
    "VALUES ($1, $2, $3, $4, $5, $6)";
// The phone number is not among the columns set, so a profile change leaves the sign-in identity
// alone.
inline constexpr const char kUpdateUserProfile[] =
    "UPDATE users SET full_name = $2, email = $3, updated_at = $4 WHERE id = $1";

// Sign-in codes.
inline constexpr const char kFindOtp[] =
    "SELECT phone_number, code_hash, channel, expires_at, attempts, consumed, last_sent_at, "
    "window_started_at, sends_in_window FROM otp_codes WHERE phone_number = $1";
// A phone's first code is inserted without looking at $8. An existing row is replaced only if its
// last send is earlier than $8, so the cool-down holds even when two requests race: with
// last_sent_at 1000 and $8 at 940, zero rows are affected and the old code stays. A replacement
// also resets attempts and consumed.
inline constexpr const char kUpsertOtp[] =
    "INSERT INTO otp_codes (phone_number, code_hash, channel, expires_at, attempts, consumed, "
    "last_sent_at, window_started_at, sends_in_window) VALUES ($1, $2, $3, $4, 0, 0, $5, $6, $7) "
    "ON CONFLICT (phone_number) DO UPDATE SET code_hash = excluded.code_hash, "
    "channel = excluded.channel, expires_at = excluded.expires_at, attempts = 0, consumed = 0, "
    "last_sent_at = excluded.last_sent_at, window_started_at = excluded.window_started_at, "
    "sends_in_window = excluded.sends_in_window WHERE otp_codes.last_sent_at < $8";
// Adding and reading in one statement means that parallel failures are each counted. An unknown
// phone returns no row.
inline constexpr const char kAddOtpAttempt[] =
    "UPDATE otp_codes SET attempts = attempts + 1 WHERE phone_number = $1 RETURNING attempts";
// Of two simultaneous calls with the right code, one changes the row and the other affects zero
// rows. Matching the hash keeps a call from using up a newer code sent in the meantime. Expiry and
// attempts are not part of the condition, so they need checking beforehand.
inline constexpr const char kConsumeOtp[] =
    "UPDATE otp_codes SET consumed = 1 WHERE phone_number = $1 AND code_hash = $2 "
    "AND consumed = 0";

// Sessions and tokens.
inline constexpr const char kInsertSession[] =
    "INSERT INTO sessions (id, user_id, created_at) VALUES ($1, $2, $3)";
inline constexpr const char kInsertAccessToken[] =
    "INSERT INTO access_tokens (token_hash, session_id, expires_at) VALUES ($1, $2, $3)";
inline constexpr const char kInsertRefreshToken[] =
    "INSERT INTO refresh_tokens (token_hash, session_id, expires_at) VALUES ($1, $2, $3)";
// Expired tokens and tokens of revoked sessions are returned too; the caller has to judge
// expires_at and revoked_at.
inline constexpr const char kFindAccessToken[] =
    "SELECT t.session_id, s.user_id, t.expires_at, s.revoked_at FROM access_tokens t "
    "JOIN sessions s ON s.id = t.session_id WHERE t.token_hash = $1";
// The first four columns are those of the access token query, with replaced_at added last.
// Replaced tokens are still found, which lets a caller tell a reused token from an unknown one.
inline constexpr const char kFindRefreshToken[] =
    "SELECT t.session_id, s.user_id, t.expires_at, s.revoked_at, t.replaced_at "
    "FROM refresh_tokens t JOIN sessions s ON s.id = t.session_id WHERE t.token_hash = $1";
// The IS NULL test lets a single call win when one token is presented twice at once, and the first
// replacement time stands.
inline constexpr const char kMarkRefreshReplaced[] =
    "UPDATE refresh_tokens SET replaced_at = $2 WHERE token_hash = $1 AND replaced_at IS NULL";
// Clears one session only. The comparison is strict, so a token expiring exactly at $2 stays.
inline constexpr const char kDeleteExpiredAccessTokens[] =
    "DELETE FROM access_tokens WHERE session_id = $1 AND expires_at < $2";
inline constexpr const char kDeleteExpiredRefreshTokens[] =
    "DELETE FROM refresh_tokens WHERE session_id = $1 AND expires_at < $2";
// Revoking again affects zero rows and keeps the first time.
inline constexpr const char kRevokeSession[] =
    "UPDATE sessions SET revoked_at = $2 WHERE id = $1 AND revoked_at IS NULL";
// Refresh tokens are left in place and still resolve to their session, where revoked_at shows its
// state.
inline constexpr const char kDeleteSessionAccessTokens[] =
    "DELETE FROM access_tokens WHERE session_id = $1";

// Companies. kCompanyColumns is the column order that RowToCompany and CompanyParams follow.
#define LUMENO_COMPANY_COLUMNS                                                                   \
  "id, name, phone, email, address, city, region, website, tin, logo_file, signature_file, "     \
  "invoice_template, inv_paper_size, inv_is_landscape, inv_accent_color, "                       \
  "inv_branded_accent_color, inv_show_company_address, inv_show_company_phone, "                 \
  "inv_show_company_email, inv_show_company_tin, inv_show_company_website, inv_show_signature, " \
  "inv_footer_text, tax_scheme, is_tax_inclusive, multi_currency_enabled, "                      \
  "transaction_sms_enabled, sms_reminders_enabled, default_reminder_schedule_id, "               \
  "sms_sender_id, business_type, pharmacy_license_number, pharmacy_license_expiry_date, "        \
  "pharmacist_in_charge, pharmacist_license_number, expiry_alert_days, created_at, updated_at"
// Must equal the number of names in the column macro, and so the number of placeholders in the
// insert.
inline constexpr int kCompanyColumnCount = 38;
inline constexpr const char kFindCompany[] =
    "SELECT " LUMENO_COMPANY_COLUMNS " FROM companies WHERE id = $1";
inline constexpr const char kInsertCompany[] =
    "INSERT INTO companies (" LUMENO_COMPANY_COLUMNS
    ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, "
    "$19, $20, $21, $22, $23, $24, $25, $26, $27, $28, $29, $30, $31, $32, $33, $34, $35, $36, "
    "$37, $38)";
// Placeholders $1 to $38 are numbered as in the insert, and $39 adds the updated_at that the
// caller read earlier. If two editors both read 100 and the first saves with 105, the second still
// passes 100 and affects zero rows. created_at is only matched, never set, which keeps $37 in use.
inline constexpr const char kUpdateCompany[] =
    "UPDATE companies SET name = $2, phone = $3, email = $4, address = $5, city = $6, "
    "region = $7, website = $8, tin = $9, logo_file = $10, signature_file = $11, "
    "invoice_template = $12, inv_paper_size = $13, inv_is_landscape = $14, "
    "inv_accent_color = $15, inv_branded_accent_color = $16, inv_show_company_address = $17, "
    "inv_show_company_phone = $18, inv_show_company_email = $19, inv_show_company_tin = $20, "
    "inv_show_company_website = $21, inv_show_signature = $22, inv_footer_text = $23, "
    "tax_scheme = $24, is_tax_inclusive = $25, multi_currency_enabled = $26, "
    "transaction_sms_enabled = $27, sms_reminders_enabled = $28, "
    "default_reminder_schedule_id = $29, sms_sender_id = $30, business_type = $31, "
    "pharmacy_license_number = $32, pharmacy_license_expiry_date = $33, "
    "pharmacist_in_charge = $34, pharmacist_license_number = $35, expiry_alert_days = $36, "
    "updated_at = $38 WHERE id = $1 AND created_at = $37 AND updated_at = $39";
#undef LUMENO_COMPANY_COLUMNS

inline constexpr const char kInsertMember[] =
    "INSERT INTO company_members (company_id, user_id, role, custom_role_id, is_active, "
    "joined_at) VALUES ($1, $2, $3, $4, $5, $6)";
// The LEFT JOIN keeps members without a custom role, whose permissions are then null. The text
// ends in a space so that a WHERE clause can follow.
#define LUMENO_MEMBERSHIP_SELECT                                                             \
  "SELECT m.company_id, c.name, m.user_id, m.role, m.custom_role_id, r.permissions, "        \
  "m.is_active, m.joined_at FROM company_members m JOIN companies c ON c.id = m.company_id " \
  "LEFT JOIN custom_roles r ON r.id = m.custom_role_id "
inline constexpr const char kListMemberships[] = LUMENO_MEMBERSHIP_SELECT
    "WHERE m.user_id = $1 AND m.is_active = 1 ORDER BY m.joined_at, c.name";
// Unlike the list, this also returns inactive memberships, so is_active has to be looked at.
inline constexpr const char kFindMembership[] =
    LUMENO_MEMBERSHIP_SELECT "WHERE m.user_id = $1 AND m.company_id = $2";
#undef LUMENO_MEMBERSHIP_SELECT
// A new role's created_at and updated_at are both $6.
inline constexpr const char kInsertCustomRole[] =
    "INSERT INTO custom_roles (id, company_id, name, description, permissions, created_at, "
    "updated_at) VALUES ($1, $2, $3, $4, $5, $6, $6)";

inline constexpr const char kInsertNumberSeries[] =
    "INSERT INTO number_series (company_id, document_type, prefix, next_number) "
    "VALUES ($1, $2, $3, $4)";
inline constexpr const char kListNumberSeries[] =
    "SELECT document_type, prefix, next_number FROM number_series WHERE company_id = $1 "
    "ORDER BY document_type";

// Tax rates. kTaxRateColumns is the column order that RowToTaxRate and TaxRateParams follow.
#define LUMENO_TAX_RATE_COLUMNS                                                                \
  "id, company_id, name, tax_type, rate_hundredths, effective_from, effective_to, is_active, " \
  "created_at, updated_at"
inline constexpr const char kInsertTaxRate[] = "INSERT INTO tax_rates (" LUMENO_TAX_RATE_COLUMNS
                                               ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)";
// Numbered like the insert, so created_at is matched through $9 and not changed. The old
// updated_at is not compared here, so the later of two writes wins.
inline constexpr const char kUpdateTaxRate[] =
    "UPDATE tax_rates SET name = $3, tax_type = $4, rate_hundredths = $5, effective_from = $6, "
    "effective_to = $7, is_active = $8, updated_at = $10 WHERE id = $1 AND company_id = $2 "
    "AND created_at = $9";
inline constexpr const char kFindTaxRate[] =
    "SELECT " LUMENO_TAX_RATE_COLUMNS " FROM tax_rates WHERE company_id = $1 AND id = $2";
// A null $2 or $3 switches its filter off, and the casts give such parameters a type. Name and id
// settle the order of rates that start on the same day.
inline constexpr const char kListTaxRates[] =
    "SELECT " LUMENO_TAX_RATE_COLUMNS
    " FROM tax_rates WHERE company_id = $1 "
    "AND (CAST($2 AS TEXT) IS NULL OR tax_type = CAST($2 AS TEXT)) "
    "AND (CAST($3 AS INTEGER) IS NULL OR is_active = CAST($3 AS INTEGER)) "
    "ORDER BY effective_from DESC, name, id";
#undef LUMENO_TAX_RATE_COLUMNS

// Activity log.
inline constexpr const char kInsertActivity[] =
    "INSERT INTO activity_log (id, company_id, user_id, action, details, created_at) "
    "VALUES ($1, $2, $3, $4, $5, $6)";
// The time range includes $2 and excludes $3, so neighbouring ranges do not return an entry twice.
// The LEFT JOIN keeps entries whose user has no row; the name shown is the full name, else the
// phone number, else empty. Ordering by id as well keeps pages stable when times are equal.
inline constexpr const char kListActivity[] =
    "SELECT a.id, a.company_id, a.user_id, COALESCE(NULLIF(u.full_name, ''), u.phone_number, ''), "
    "a.action, a.details, "
    "a.created_at FROM activity_log a LEFT JOIN users u ON u.id = a.user_id "
    "WHERE a.company_id = $1 AND a.created_at >= $2 AND a.created_at < $3 "
    "ORDER BY a.created_at DESC, a.id DESC LIMIT $4 OFFSET $5";

// Migrations.
inline constexpr const char kCreateMigrationsTable[] =
    "CREATE TABLE IF NOT EXISTS schema_migrations (number INTEGER PRIMARY KEY, "
    "name TEXT NOT NULL, applied_at BIGINT NOT NULL)";
inline constexpr const char kFindMigration[] =
    "SELECT number FROM schema_migrations WHERE number = $1";
// The number is the table's primary key, so recording a migration a second time fails.
inline constexpr const char kInsertMigration[] =
    "INSERT INTO schema_migrations (number, name, applied_at) VALUES ($1, $2, $3)";

}  // namespace lumeno::storage::queries
