/*
 * Keeps the recurring invoice templates and turns their due months into sale invoices. The calls
 * made by a member load the template within the member's company, change it and store it together
 * with an activity entry. Create, edit and resume then run IssueDue and read the template again,
 * so the answer shows the dates and count after issuing. RunDue reaches the same IssueDue for the
 * templates the store lists as due. IssueDue loops over the months of one template, and IssueOne
 * builds the document and passes it to SyncService with a claim on the month. Dates are kept as
 * YYYY-MM-DD text.
 */
#include "recurring/recurring_service.h"

#include "common/crypto.h"
#include "common/log.h"
#include "documents/document_save.h"
#include "domain/money.h"
#include "domain/recurring_schedule.h"

namespace lumeno::recurring {
namespace {

using domain::CalendarDate;
using domain::RecurringInvoice;
using nlohmann::json;

// The stored start date must parse, as it is used without a test. ApplyInput keeps to that by
// writing it with FormatCalendarDate from a date already parsed. End and last run stay unset when
// the template has none.
domain::RecurringSchedule ScheduleOf(const domain::RecurringInvoice& r) {
  domain::RecurringSchedule s;
  s.day_of_month = r.day_of_month;
  s.start = *domain::ParseCalendarDate(r.start_date);
  if (r.end_date) s.end = domain::ParseCalendarDate(*r.end_date);
  if (r.last_run_date) s.last_run = domain::ParseCalendarDate(*r.last_run_date);
  return s;
}

// No value means the schedule has no run left; stored as next_run_date, that is what makes
// IssueDue stop.
std::optional<std::string> NextRunText(const domain::RecurringInvoice& r,
                                       const domain::CalendarDate& not_before) {
  auto next = domain::NextRun(ScheduleOf(r), not_before);
  if (!next) return std::nullopt;
  return domain::FormatCalendarDate(*next);
}

// Sets just what the caller may choose. The id, company, creator, active flag, last run, count and
// revision stay as they were, so editing a paused template leaves it paused. Call it before
// NextRunText, which reads the day and dates written here.
void ApplyInput(domain::RecurringInvoice& r, const TemplateInput& in) {
  r.party_id = in.party_id;
  r.day_of_month = in.day_of_month;
  r.start_date = domain::FormatCalendarDate(in.start);
  r.end_date = in.end ? std::optional(domain::FormatCalendarDate(*in.end)) : std::nullopt;
  r.due_date_days_after = in.due_days;
  r.discount_pesewas = in.discount_pesewas;
  r.notes = in.notes;
  r.terms_and_conditions = in.terms;
  // The lines are stored as JSON text; Answer and InvoiceRequest parse them back.
  r.line_items = in.lines.dump();
}

// The sale invoice's save request for one month (lines without the template's line ids).
json InvoiceRequest(const domain::RecurringInvoice& r, const domain::CalendarDate& run) {
  json lines = json::parse(r.line_items);
  for (json& line : lines) line.erase("id");
  // With 30 days, a run on 2025-01-28 is due on 2025-02-27. The narrowing to int loses nothing, as
  // ReadTemplate caps the days at 3650.
  json request = {{"documentType", "SaleInvoice"},
                  {"partyId", r.party_id},
                  {"invoiceDate", domain::FormatCalendarDate(run)},
                  {"dueDate", domain::FormatCalendarDate(
                                  domain::AddDays(run, static_cast<int>(r.due_date_days_after)))},
                  {"discountPesewas", r.discount_pesewas},
                  {"lineItems", std::move(lines)}};
  if (r.notes) request["notes"] = *r.notes;
  if (r.terms_and_conditions) request["termsAndConditions"] = *r.terms_and_conditions;
  return request;
}

domain::ActivityEntry Activity(const domain::Actor& actor, const char* action,
                               const std::string& party_name, TimePoint at) {
  // The values are matched to the fields of ActivityEntry by position, so a change in the order of
  // its fields must be followed here.
  return {NewUuid(), actor.company_id, actor.user_id,
          "",        action,           "Recurring invoice for " + party_name,
          at};
}

}  // namespace

// The first ten characters of the instant are its date. In this form text order is also date
// order, which IssueDue relies on when it compares with `>`.
std::string RecurringService::Today() const { return FormatInstant(clock_.Now()).substr(0, 10); }

StatusOr<domain::RecurringInvoice> RecurringService::Find(const domain::Actor& actor,
                                                          const std::string& id) {
  // The lookup takes the company as well as the id, so an id from another company answers "not
  // found" just like an unknown one.
  auto found = store_.FindRecurringInvoice(actor.company_id, id);
  if (!found.ok()) return found.status();
  if (!found->has_value()) return NotFound("Recurring invoice not found");
  return std::move(**found);
}

StatusOr<json> RecurringService::Answer(const domain::Actor& actor,
                                        const domain::RecurringInvoice& r) {
  auto context = drafts_.Context(actor);
  if (!context.ok()) return context.status();
  // The total the next invoice would have: the same arithmetic and rates as a document.
  json figures_request = {{"lineItems", json::parse(r.line_items)},
                          {"discountPesewas", r.discount_pesewas}};
  // The document is built for its total and then dropped. As this happens on each read, the total
  // follows the company's present settings and not those at the time the template was made.
  auto figures = documents::BuildDocument(figures_request, nullptr, *context, "", actor.user_id);
  if (!figures.ok()) return figures.status();
  std::string party_name;
  // A customer that can no longer be read leaves the name empty, so the template can still be
  // shown, paused or deleted.
  if (auto party = records_.Live(actor, "party", r.party_id); party.ok()) {
    party_name = party->value("name", "");
  }
  json out = {{"id", r.id},
              {"partyId", r.party_id},
              {"partyName", party_name},
              {"dayOfMonth", r.day_of_month},
              {"startDate", r.start_date},
              {"dueDateDaysAfter", r.due_date_days_after},
              {"isActive", r.is_active},
              {"invoicesGenerated", r.invoices_generated},
              {"totalPesewas", (*figures)["totalPesewas"]},
              {"discountPesewas", r.discount_pesewas},
              {"lineItems", json::parse(r.line_items)},
              {"createdAt", FormatInstant(r.created_at)},
              {"updatedAt", FormatInstant(r.updated_at)}};
  // Optional fields are left out of the answer when unset; they are not sent as null.
  if (r.end_date) out["endDate"] = *r.end_date;
  if (r.next_run_date) out["nextRunDate"] = *r.next_run_date;
  if (r.last_run_date) out["lastRunDate"] = *r.last_run_date;
  if (r.notes) out["notes"] = *r.notes;
  if (r.terms_and_conditions) out["termsAndConditions"] = *r.terms_and_conditions;
  return out;
}

StatusOr<json> RecurringService::List(const domain::Actor& actor) {
  auto rows = store_.ListRecurringInvoices(actor.company_id);
  if (!rows.ok()) return rows.status();
  json out = json::array();
  for (const auto& r : *rows) {
    auto answer = Answer(actor, r);
    // The first template that cannot be answered ends the list with its error.
    if (!answer.ok()) return answer.status();
    out.push_back(std::move(answer).value());
  }
  return out;
}

StatusOr<json> RecurringService::Get(const domain::Actor& actor, const std::string& id) {
  auto r = Find(actor, id);
  if (!r.ok()) return r.status();
  return Answer(actor, *r);
}

StatusOr<json> RecurringService::Create(const domain::Actor& actor, const TemplateInput& in) {
  auto party = records_.Live(actor, "party", in.party_id);
  if (!party.ok()) return ValidationError("partyId must name a party of this company");
  const TimePoint now = clock_.Now();
  domain::RecurringInvoice r;
  r.id = NewUuid();
  r.company_id = actor.company_id;
  r.created_by_user_id = actor.user_id;
  r.created_at = r.updated_at = now;
  ApplyInput(r, in);
  // The search begins at the start date, not today, so a start in the past makes earlier months
  // due. Day 5 with a start of 2025-01-01, created on 2025-03-10, gets a next run of 2025-01-05,
  // and the issuing below goes through January, February and March.
  r.next_run_date = NextRunText(r, in.start);
  LUMENO_RETURN_IF_ERROR(store_.CreateRecurringInvoice(
      r, Activity(actor, "RecurringInvoiceCreated", party->value("name", ""), now)));
  IssueDueQuietly(actor, r.id);
  // Read again because issuing may have moved the next run and the count; `r` still holds the
  // values from before.
  return Get(actor, r.id);
}

StatusOr<json> RecurringService::Update(const domain::Actor& actor, const std::string& id,
                                        const TemplateInput& in) {
  auto r = Find(actor, id);
  if (!r.ok()) return r.status();
  auto party = records_.Live(actor, "party", in.party_id);
  if (!party.ok()) return ValidationError("partyId must name a party of this company");
  const TimePoint now = clock_.Now();
  // Works on the stored record, so last_run_date is still there when the next run is worked out
  // below.
  ApplyInput(*r, in);
  r->updated_at = now;
  // A changed day or start moves the next run, never back into a month already issued.
  r->next_run_date = NextRunText(*r, in.start);
  LUMENO_RETURN_IF_ERROR(store_.UpdateRecurringInvoice(
      *r, Activity(actor, "RecurringInvoiceUpdated", party->value("name", ""), now)));
  IssueDueQuietly(actor, id);
  return Get(actor, id);
}

StatusOr<json> RecurringService::SetActive(const domain::Actor& actor, const std::string& id,
                                           bool active) {
  auto r = Find(actor, id);
  if (!r.ok()) return r.status();
  // Pausing a paused template, or resuming an active one, writes nothing: no activity entry, no
  // new updatedAt and no move of the next run.
  if (r->is_active != active) {
    const TimePoint now = clock_.Now();
    r->is_active = active;
    r->updated_at = now;
    // Months that passed while paused are not issued: the next run is from today on.
    if (active) r->next_run_date = NextRunText(*r, *domain::ParseCalendarDate(Today()));
    // The name is needed for the activity text alone, so a customer that is gone does not stop the
    // change.
    std::string party_name;
    if (auto party = records_.Live(actor, "party", r->party_id); party.ok()) {
      party_name = party->value("name", "");
    }
    LUMENO_RETURN_IF_ERROR(store_.UpdateRecurringInvoice(
        *r, Activity(actor, active ? "RecurringInvoiceResumed" : "RecurringInvoicePaused",
                     party_name, now)));
    if (active) IssueDueQuietly(actor, id);
  }
  return Get(actor, id);
}

StatusOr<json> RecurringService::Pause(const domain::Actor& actor, const std::string& id) {
  return SetActive(actor, id, false);
}

StatusOr<json> RecurringService::Resume(const domain::Actor& actor, const std::string& id) {
  return SetActive(actor, id, true);
}

Status RecurringService::Delete(const domain::Actor& actor, const std::string& id) {
  // Loaded first so that an unknown id answers "not found" and the customer can be named in the
  // activity entry.
  auto r = Find(actor, id);
  if (!r.ok()) return r.status();
  std::string party_name;
  if (auto party = records_.Live(actor, "party", r->party_id); party.ok()) {
    party_name = party->value("name", "");
  }
  return store_.DeleteRecurringInvoice(
      actor.company_id, id, Activity(actor, "RecurringInvoiceDeleted", party_name, clock_.Now()));
}

void RecurringService::IssueDueQuietly(const domain::Actor& actor, const std::string& id) {
  if (auto issued = IssueDue(actor.company_id, id); !issued.ok()) {
    LogError("recurring invoice " + id + ": " + issued.status().message());
  }
}

StatusOr<int> RecurringService::RunDue() {
  auto due = store_.ListDueRecurringInvoices(Today());
  if (!due.ok()) return due.status();
  int issued = 0;
  // The list only says where to look. IssueDue reads each template again, so one paused or edited
  // since the listing is treated as it stands now.
  for (const auto& d : *due) {
    auto n = IssueDue(d.company_id, d.id);
    if (!n.ok()) {
      LogError("recurring invoice " + d.id + ": " + n.status().message());
      continue;
    }
    issued += *n;
  }
  return issued;
}

// With a next run of 2025-01-05 and today 2025-03-10, three rounds issue January, February and
// March; the fourth finds 2025-04-05, which is after today, and stops. An error ends the loop, but
// months issued in earlier rounds stay stored.
StatusOr<int> RecurringService::IssueDue(const std::string& company_id, const std::string& id) {
  const std::string today = Today();
  int issued = 0;
  for (int pass = 0; pass < kMaxIssuesPerPass; ++pass) {
    // Each round needs a fresh read: the claim in IssueOne moves the next run in the store, not in
    // this copy, and the next claim must carry the revision as it is now.
    auto found = store_.FindRecurringInvoice(company_id, id);
    if (!found.ok()) return found.status();
    if (!found->has_value()) break;
    const domain::RecurringInvoice& r = **found;
    if (!r.is_active || !r.next_run_date || *r.next_run_date > today) break;
    auto one = IssueOne(r, *r.next_run_date);
    if (!one.ok()) return one.status();
    // A lost month is not counted but does use up one of the kMaxIssuesPerPass rounds, so the loop
    // ends even if others keep getting there first.
    if (*one) ++issued;  // otherwise another issue moved it first: read it again
  }
  return issued;
}

StatusOr<domain::Actor> RecurringService::Issuer(const domain::RecurringInvoice& r) {
  auto member = memberships_.FindMembership(r.created_by_user_id, r.company_id);
  if (!member.ok()) return member.status();
  if (member->has_value() && (*member)->is_active) {
    return domain::Actor{r.created_by_user_id, r.company_id};
  }
  auto team = team_store_.ListTeam(r.company_id);
  if (!team.ok()) return team.status();
  // The first active owner in the team's order is taken. With none, the error comes before
  // anything is written, so the month stays due for a later pass.
  for (const auto& m : *team) {
    if (m.role == domain::Role::kOwner && m.is_active)
      return domain::Actor{m.user_id, r.company_id};
  }
  return Status(ErrorCode::kForbidden, "No member of the company can issue the invoice");
}

StatusOr<bool> RecurringService::IssueOne(const domain::RecurringInvoice& r,
                                          const std::string& run_date) {
  auto actor = Issuer(r);
  if (!actor.ok()) return actor.status();
  const domain::CalendarDate run = *domain::ParseCalendarDate(run_date);
  auto doc = drafts_.Build(*actor, InvoiceRequest(r, run), nullptr);
  if (!doc.ok()) return doc.status();
  (*doc)["status"] = "Sent";

  domain::RecurringRunClaim claim;
  claim.company_id = r.company_id;
  claim.recurring_invoice_id = r.id;
  // Revision and run date are those the caller read, not fresh ones; that is how the claim notices
  // that someone else has moved the template in between.
  claim.expected_revision = r.revision;
  claim.run_date = run_date;
  // After the last run there is no next date, so the claim carries none and the template stops
  // issuing although it is still active.
  if (auto next = domain::RunAfter(ScheduleOf(r), run)) {
    claim.next_run_date = domain::FormatCalendarDate(*next);
  }
  // The id must be taken before the document is moved into the change below.
  claim.invoice_id = (*doc)["id"].get<std::string>();
  claim.at = clock_.Now();

  sync::SyncService::LocalChange change =
      documents::DocumentDrafts::NewDocument(*actor, std::move(doc).value());
  change.authorized = true;
  bool lost = false;
  // Wraps the prepare step that NewDocument set, which takes the invoice number. The claim runs
  // first, so a month that is lost never reaches the number. `lost` is held by reference, so the
  // step must run before this function returns, as it does within ApplyAll.
  change.prepare = [claim, take_number = change.prepare, &lost](storage::SyncTransaction& tx,
                                                                json& record) {
    if (!tx.ClaimRecurringRun(claim)) {
      lost = true;
      return Status(ErrorCode::kConflict, "The month was issued already");
    }
    return take_number(tx, record);
  };
  const Status applied = sync_.ApplyAll(*actor, {change});
  // Tested before `applied`, because a lost claim also makes ApplyAll fail. Losing the month is a
  // normal outcome: false sends IssueDue back to read the template, while other failures are
  // returned as errors.
  if (lost) return false;
  if (!applied.ok()) return applied;
  return true;
}

}  // namespace lumeno::recurring
