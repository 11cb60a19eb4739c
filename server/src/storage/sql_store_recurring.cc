// SqlStore: recurring-invoice templates and the months they issued (a template's runs go with it,
// by the table's cascade).

#include "storage/sql_store_internal.h"

namespace lumeno::storage {
using domain::RecurringInvoice;

namespace {

// Stores recurring-invoice templates and records each month's issue. ListDueRecurringInvoices
// names the templates that are due, and ClaimRecurringRunIn then moves one on to its next date and
// records the run on the caller's connection. Edits and claims both require the revision the
// caller read and raise it by one, so of two writers holding the same revision only one succeeds.
// The column list below is shared by the insert and both selects: its order fixes $1 to $19 and
// the indices 0 to 18 in RowToRecurring.
#define LUMENO_RECURRING_COLUMNS                                                           \
  "id, company_id, party_id, day_of_month, start_date, end_date, due_date_days_after, "    \
  "is_active, next_run_date, last_run_date, invoices_generated, discount_pesewas, notes, " \
  "terms_and_conditions, line_items, created_by_user_id, created_at, updated_at, revision"

constexpr const char kInsertRecurring[] =
    "INSERT INTO recurring_invoices (" LUMENO_RECURRING_COLUMNS
    ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, "
    "$19)";
constexpr const char kListRecurring[] =
    "SELECT " LUMENO_RECURRING_COLUMNS
    " FROM recurring_invoices WHERE company_id = $1 ORDER BY created_at, id";
constexpr const char kFindRecurring[] =
    "SELECT " LUMENO_RECURRING_COLUMNS " FROM recurring_invoices WHERE company_id = $1 AND id = $2";
// Everything the template's owner decides; the issue counters are left as they are.
constexpr const char kUpdateRecurring[] =
    "UPDATE recurring_invoices SET party_id = $3, day_of_month = $4, start_date = $5, "
    "end_date = $6, due_date_days_after = $7, is_active = $8, next_run_date = $9, "
    "discount_pesewas = $10, notes = $11, terms_and_conditions = $12, line_items = $13, "
    "updated_at = $14, revision = revision + 1 "
    "WHERE company_id = $1 AND id = $2 AND revision = $15";
constexpr const char kDeleteRecurring[] =
    "DELETE FROM recurring_invoices WHERE company_id = $1 AND id = $2";
// Covers all companies. The comparison is "on or before", so a template whose date passed while
// nothing was issuing is still listed, oldest first; one with no next date is not.
constexpr const char kListDueRecurring[] =
    "SELECT company_id, id FROM recurring_invoices WHERE is_active = 1 AND next_run_date IS NOT "
    "NULL AND next_run_date <= $1 ORDER BY next_run_date, id";
// $5 is the run date in two roles: it must equal the current next_run_date, and it becomes
// last_run_date. The WHERE clause sees the values from before the update. For example, revision 7
// due 2024-03-05, claimed with next date 2024-04-05, ends at revision 8 with last run 2024-03-05;
// a second claim still holding revision 7 matches nothing.
constexpr const char kClaimRecurringRun[] =
    "UPDATE recurring_invoices SET next_run_date = $4, last_run_date = $5, "
    "invoices_generated = invoices_generated + 1, updated_at = $6, revision = revision + 1 "
    "WHERE company_id = $1 AND id = $2 AND revision = $3 AND is_active = 1 AND next_run_date = $5";
// A run that already exists gives a count of 0 instead of an error. On PostgreSQL an error would
// abort the caller's whole transaction.
constexpr const char kInsertRecurringRun[] =
    "INSERT INTO recurring_invoice_runs (recurring_invoice_id, run_month, company_id, run_date, "
    "invoice_id, created_at) VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING";
#undef LUMENO_RECURRING_COLUMNS

RecurringInvoice RowToRecurring(const SqlRow& row) {
  RecurringInvoice r;
  r.id = row.Text(0);
  r.company_id = row.Text(1);
  r.party_id = row.Text(2);
  r.day_of_month = static_cast<int>(row.Int(3));
  r.start_date = row.Text(4);
  r.end_date = row.OptText(5);
  r.due_date_days_after = row.Int(6);
  r.is_active = row.Bool(7);
  r.next_run_date = row.OptText(8);
  r.last_run_date = row.OptText(9);
  r.invoices_generated = row.Int(10);
  r.discount_pesewas = row.Int(11);
  r.notes = row.OptText(12);
  r.terms_and_conditions = row.OptText(13);
  r.line_items = row.Text(14);
  r.created_by_user_id = row.Text(15);
  r.created_at = TimeAt(row, 16);
  r.updated_at = TimeAt(row, 17);
  r.revision = row.Int(18);
  return r;
}

}  // namespace

// The template is advanced first, and the run is recorded only if that succeeded. When the second
// step returns false the template has already been moved on within the caller's transaction, so
// the caller must roll back for a refused claim to leave no trace.
bool ClaimRecurringRunIn(SqlConnection& c, const domain::RecurringRunClaim& claim) {
  if (c.Execute(kClaimRecurringRun,
                {claim.company_id, claim.recurring_invoice_id, claim.expected_revision,
                 Opt(claim.next_run_date), claim.run_date, Ms(claim.at)}) != 1) {
    return false;
  }
  // The first seven characters give the month: "2024-03-05" is stored as run_month "2024-03".
  return c.Execute(kInsertRecurringRun,
                   {claim.recurring_invoice_id, claim.run_date.substr(0, 7), claim.company_id,
                    claim.run_date, claim.invoice_id, Ms(claim.at)}) == 1;
}

StatusOr<std::vector<RecurringInvoice>> SqlStore::ListRecurringInvoices(
    const std::string& company_id) {
  return With<std::vector<RecurringInvoice>>("list recurring invoices", [&](SqlConnection& c) {
    std::vector<RecurringInvoice> out;
    for (const auto& row : c.Query(kListRecurring, {company_id})) {
      out.push_back(RowToRecurring(row));
    }
    return out;
  });
}

StatusOr<std::optional<RecurringInvoice>> SqlStore::FindRecurringInvoice(
    const std::string& company_id, const std::string& id) {
  return With<std::optional<RecurringInvoice>>(
      "find recurring invoice", [&](SqlConnection& c) -> std::optional<RecurringInvoice> {
        auto rows = c.Query(kFindRecurring, {company_id, id});
        if (rows.empty()) return std::nullopt;
        return RowToRecurring(rows.front());
      });
}

// The issue counter, last run date and revision are stored as given, so the caller chooses their
// starting values.
Status SqlStore::CreateRecurringInvoice(const RecurringInvoice& r,
                                        const domain::ActivityEntry& activity) {
  return WithStatus("create recurring invoice", [&](SqlConnection& c) {
    InTransaction(c, [&] {
      c.Execute(
          kInsertRecurring,
          {r.id, r.company_id, r.party_id, int64_t{r.day_of_month}, r.start_date, Opt(r.end_date),
           r.due_date_days_after, Flag(r.is_active), Opt(r.next_run_date), Opt(r.last_run_date),
           r.invoices_generated, r.discount_pesewas, Opt(r.notes), Opt(r.terms_and_conditions),
           r.line_items, r.created_by_user_id, Ms(r.created_at), Ms(r.updated_at), r.revision});
      InsertActivity(c, activity);
    });
  });
}

Status SqlStore::UpdateRecurringInvoice(const RecurringInvoice& r,
                                        const domain::ActivityEntry& activity) {
  // Set from inside the lambda because WithStatus drops the lambda's result and passes on only the
  // status.
  bool changed = false;
  Status stored = WithStatus("update recurring invoice", [&](SqlConnection& c) {
    InTransaction(c, [&] {
      // r.revision is the revision the caller loaded, not the next one; the statement raises it
      // itself. A template edited or claimed since then matches no row.
      changed =
          c.Execute(kUpdateRecurring,
                    {r.company_id, r.id, r.party_id, int64_t{r.day_of_month}, r.start_date,
                     Opt(r.end_date), r.due_date_days_after, Flag(r.is_active),
                     Opt(r.next_run_date), r.discount_pesewas, Opt(r.notes),
                     Opt(r.terms_and_conditions), r.line_items, Ms(r.updated_at), r.revision}) == 1;
      if (changed) InsertActivity(c, activity);
    });
  });
  // Checked before changed, which may already be true when a later step, such as the activity
  // insert, fails and the update is not kept.
  if (!stored.ok()) return stored;
  if (changed) return Status::Ok();
  // Zero rows can mean a missing template or an outdated revision. This second read, made after
  // the first lease has ended, tells them apart: not found, or a conflict the user can resolve by
  // reopening.
  auto found = FindRecurringInvoice(r.company_id, r.id);
  if (!found.ok()) return found.status();
  if (!found->has_value()) return NotFound("Recurring invoice not found");
  return Status(ErrorCode::kConflict,
                "The recurring invoice was changed meanwhile; open it again and retry");
}

// Unlike an update, this takes no revision, so a template is deleted even if it changed after the
// caller read it.
Status SqlStore::DeleteRecurringInvoice(const std::string& company_id, const std::string& id,
                                        const domain::ActivityEntry& activity) {
  bool found = false;
  Status stored = WithStatus("delete recurring invoice", [&](SqlConnection& c) {
    InTransaction(c, [&] {
      found = c.Execute(kDeleteRecurring, {company_id, id}) == 1;
      if (found) InsertActivity(c, activity);
    });
  });
  // As in the update, a failed transaction takes precedence over found, which only says that the
  // DELETE matched a row.
  if (!stored.ok()) return stored;
  return found ? Status::Ok() : NotFound("Recurring invoice not found");
}

// Returns only company and id, so the caller still has to load the template to get the revision
// and run date a claim needs. A template claimed in the meantime is then refused by the claim's
// own conditions.
StatusOr<std::vector<domain::DueRecurringInvoice>> SqlStore::ListDueRecurringInvoices(
    const std::string& today) {
  return With<std::vector<domain::DueRecurringInvoice>>(
      "list due recurring invoices", [&](SqlConnection& c) {
        std::vector<domain::DueRecurringInvoice> out;
        for (const auto& row : c.Query(kListDueRecurring, {today})) {
          out.push_back({row.Text(0), row.Text(1)});
        }
        return out;
      });
}

}  // namespace lumeno::storage
