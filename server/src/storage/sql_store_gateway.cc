// SqlStore: the payment gateway's settings and the online transactions of each company.

#include "storage/sql_store_internal.h"

namespace lumeno::storage {
using domain::GatewaySettings;
using domain::OnlineTransaction;

namespace {

// Keeps one settings row per company and follows each online transaction from its insertion to
// being closed or settled. The conditions on status inside the UPDATE statements decide which
// changes are allowed, and the changed-row count tells the caller whether its own call took
// effect. Settling runs on the caller's connection so it can share a transaction; the SqlStore
// methods lease their own through With. Finding, closing and settling go by reference alone,
// listing by company and invoice.
constexpr const char kFindGatewaySettings[] =
    "SELECT company_id, paystack_enabled, public_key, sealed_secret_key, mobile_money_number, "
    "mobile_money_name, show_momo_qr_on_invoice, updated_at "
    "FROM payment_gateway_settings WHERE company_id = $1";
// A second save for a company replaces every column but the key. That includes sealed_secret_key,
// so a caller that wants to keep the stored key has to pass it back in.
constexpr const char kUpsertGatewaySettings[] =
    "INSERT INTO payment_gateway_settings (company_id, paystack_enabled, public_key, "
    "sealed_secret_key, mobile_money_number, mobile_money_name, show_momo_qr_on_invoice, "
    "updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
    "ON CONFLICT (company_id) DO UPDATE SET paystack_enabled = excluded.paystack_enabled, "
    "public_key = excluded.public_key, sealed_secret_key = excluded.sealed_secret_key, "
    "mobile_money_number = excluded.mobile_money_number, "
    "mobile_money_name = excluded.mobile_money_name, "
    "show_momo_qr_on_invoice = excluded.show_momo_qr_on_invoice, updated_at = excluded.updated_at";

// One column list for the insert and both selects, so the position here fixes both the placeholder
// and the read index: amount_pesewas is ninth, bound as $9 and read as r.Int(8) in
// RowToTransaction. A new column belongs at the end, with a further placeholder, bound value and
// read. settled_at is not in the list, so it is written by the updates below but not loaded.
#define LUMENO_ONLINE_TRANSACTION_COLUMNS                                                  \
  "id, company_id, invoice_id, reference, provider, customer_phone, customer_email, "      \
  "account_id, amount_pesewas, status, failure_reason, payment_id, initiated_by_user_id, " \
  "initiated_at"

constexpr const char kInsertOnlineTransaction[] =
    "INSERT INTO online_payment_transactions (" LUMENO_ONLINE_TRANSACTION_COLUMNS
    ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)";
constexpr const char kListOnlineTransactions[] =
    "SELECT " LUMENO_ONLINE_TRANSACTION_COLUMNS
    " FROM online_payment_transactions WHERE company_id = $1 AND invoice_id = $2 "
    "ORDER BY initiated_at DESC, id";
constexpr const char kFindOnlineTransaction[] =
    "SELECT " LUMENO_ONLINE_TRANSACTION_COLUMNS
    " FROM online_payment_transactions WHERE reference = $1";
#undef LUMENO_ONLINE_TRANSACTION_COLUMNS

// Matches only while the row is still Pending, so the first close wins and a late failure report
// cannot overwrite a settled transaction.
constexpr const char kCloseOnlineTransaction[] =
    "UPDATE online_payment_transactions SET status = $2, failure_reason = $3, settled_at = $4 "
    "WHERE reference = $1 AND status = 'Pending'";
// The guard is wider than the one for closing: a transaction already closed with another status
// can still become Success, and its failure reason is then cleared. Once it is Success, a repeat
// changes no row, so the first payment_id and settled_at stay.
constexpr const char kSettleOnlineTransaction[] =
    "UPDATE online_payment_transactions SET status = 'Success', failure_reason = NULL, "
    "payment_id = $2, settled_at = $3 WHERE reference = $1 AND status <> 'Success'";

OnlineTransaction RowToTransaction(const SqlRow& r) {
  OnlineTransaction t;
  t.id = r.Text(0);
  t.company_id = r.Text(1);
  t.invoice_id = r.Text(2);
  t.reference = r.Text(3);
  t.provider = r.Text(4);
  t.customer_phone = r.OptText(5);
  t.customer_email = r.OptText(6);
  t.account_id = r.OptText(7);
  t.amount_pesewas = r.Int(8);
  t.status = r.Text(9);
  t.failure_reason = r.OptText(10);
  t.payment_id = r.OptText(11);
  t.initiated_by_user_id = r.OptText(12);
  t.initiated_at = TimeAt(r, 13);
  return t;
}

}  // namespace

// True only for the call that makes the transition; false covers both an unknown reference and one
// already settled. Because it uses the caller's connection, the payment and the settlement can
// commit or roll back together.
bool SettleOnlineTransactionIn(SqlConnection& c, const std::string& reference,
                               const std::string& payment_id, TimePoint at) {
  return c.Execute(kSettleOnlineTransaction, {reference, payment_id, Ms(at)}) == 1;
}

// A company without settings gives an OK result holding nullopt, which callers must tell apart
// from a failed read.
StatusOr<std::optional<GatewaySettings>> SqlStore::FindGatewaySettings(
    const std::string& company_id) {
  return With<std::optional<GatewaySettings>>(
      "find gateway settings", [&](SqlConnection& c) -> std::optional<GatewaySettings> {
        const auto rows = c.Query(kFindGatewaySettings, {company_id});
        if (rows.empty()) return std::nullopt;
        const auto& r = rows.front();
        // Initialised by position: the select's columns, these indices and the member order of
        // GatewaySettings have to stay in step.
        return GatewaySettings{r.Text(0),    r.Bool(1),    r.OptText(2), r.OptText(3),
                               r.OptText(4), r.OptText(5), r.Bool(6),    TimeAt(r, 7)};
      });
}

Status SqlStore::SaveGatewaySettings(const GatewaySettings& s,
                                     const domain::ActivityEntry& activity) {
  return WithStatus("save gateway settings", [&](SqlConnection& c) {
    // The settings and the activity entry share a transaction, so neither is stored without the
    // other.
    InTransaction(c, [&] {
      c.Execute(kUpsertGatewaySettings,
                {s.company_id, Flag(s.paystack_enabled), Opt(s.public_key),
                 Opt(s.sealed_secret_key), Opt(s.mobile_money_number), Opt(s.mobile_money_name),
                 Flag(s.show_momo_qr_on_invoice), Ms(s.updated_at)});
      InsertActivity(c, activity);
      return true;
    });
  });
}

// If a unique constraint rejects the row, With reports kConflict instead of an internal error.
Status SqlStore::AddOnlineTransaction(const OnlineTransaction& t) {
  return WithStatus("add online transaction", [&](SqlConnection& c) {
    c.Execute(kInsertOnlineTransaction,
              {t.id, t.company_id, t.invoice_id, t.reference, t.provider, Opt(t.customer_phone),
               Opt(t.customer_email), Opt(t.account_id), t.amount_pesewas, t.status,
               Opt(t.failure_reason), Opt(t.payment_id), Opt(t.initiated_by_user_id),
               Ms(t.initiated_at)});
  });
}

StatusOr<std::vector<OnlineTransaction>> SqlStore::ListOnlineTransactions(
    const std::string& company_id, const std::string& invoice_id) {
  return With<std::vector<OnlineTransaction>>("list online transactions", [&](SqlConnection& c) {
    std::vector<OnlineTransaction> out;
    for (const auto& r : c.Query(kListOnlineTransactions, {company_id, invoice_id})) {
      out.push_back(RowToTransaction(r));
    }
    return out;
  });
}

// No company is asked for, so the owner is known only from company_id in the returned row.
StatusOr<std::optional<OnlineTransaction>> SqlStore::FindOnlineTransaction(
    const std::string& reference) {
  return With<std::optional<OnlineTransaction>>(
      "find online transaction", [&](SqlConnection& c) -> std::optional<OnlineTransaction> {
        const auto rows = c.Query(kFindOnlineTransaction, {reference});
        if (rows.empty()) return std::nullopt;
        return RowToTransaction(rows.front());
      });
}

// False is not an error: the reference is unknown or the transaction had already left Pending, and
// the stored status and reason are unchanged.
StatusOr<bool> SqlStore::CloseOnlineTransaction(const std::string& reference,
                                                const std::string& status,
                                                const std::optional<std::string>& failure_reason,
                                                TimePoint at) {
  return With<bool>("close online transaction", [&](SqlConnection& c) {
    return c.Execute(kCloseOnlineTransaction, {reference, status, Opt(failure_reason), Ms(at)}) ==
           1;
  });
}

}  // namespace lumeno::storage
