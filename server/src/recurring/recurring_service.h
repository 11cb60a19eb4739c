#pragma once

// Recurring invoices: the templates (list, read, create, edit, pause, resume, delete) and the
// issuing of the sale invoices they schedule (domain/recurring_schedule.h has the calendar).
//
// Issuing. RunDue, called at start-up and then periodically, issues every due month of every
// active template, oldest first: a sale invoice to the template's customer dated the month's run
// date, due `dueDateDaysAfter` days later, with the template's lines, discount, notes and terms
// and the figures of the company's scheme, price mode and rates on the day it is issued. It is
// stored "Sent" (the template is the owner's standing order to bill; the invoice counts as a sale
// and can fall overdue like any sent one) through SyncService, so it is in the change log and
// devices pull it. One transaction holds the invoice, its number from the invoice series and the
// template's advance (next and last run, the count): either all of it is stored or none.
//
// Exactly once. The advance names the template's revision and run date as read; another process
// (or request) that issued the month first has moved them, so the late one writes nothing and
// gives its number back. A month already issued is also refused by the runs table's key. After
// downtime each missed month is issued once; paused months are skipped (resuming schedules the
// first run day from today on). Creating, editing or resuming a template issues what is already
// due straight away.
//
// The issuing member is the one who made the template, or the company's owner once that member
// has left. Thread-safe.

#include <nlohmann/json.hpp>
#include <string>

#include "common/clock.h"
#include "common/status.h"
#include "documents/document_drafts.h"
#include "domain/actor.h"
#include "domain/recurring_records.h"
#include "records/record_service.h"
#include "recurring/recurring_request.h"
#include "storage/membership_store.h"
#include "storage/recurring_store.h"
#include "storage/team_store.h"
#include "sync/sync_service.h"

namespace lumeno::recurring {

class RecurringService {
 public:
  // At most this many invoices are issued for one template in one pass; the next pass goes on.
  static constexpr int kMaxIssuesPerPass = 60;

  RecurringService(storage::RecurringStore& store, storage::MembershipStore& memberships,
                   storage::TeamStore& team_store, records::RecordService& records,
                   documents::DocumentDrafts& drafts, sync::SyncService& sync, const Clock& clock)
      : store_(store),
        memberships_(memberships),
        team_store_(team_store),
        records_(records),
        drafts_(drafts),
        sync_(sync),
        clock_(clock) {}

  StatusOr<nlohmann::json> List(const domain::Actor& actor);
  StatusOr<nlohmann::json> Get(const domain::Actor& actor, const std::string& id);
  StatusOr<nlohmann::json> Create(const domain::Actor& actor, const TemplateInput& in);
  StatusOr<nlohmann::json> Update(const domain::Actor& actor, const std::string& id,
                                  const TemplateInput& in);
  StatusOr<nlohmann::json> Pause(const domain::Actor& actor, const std::string& id);
  StatusOr<nlohmann::json> Resume(const domain::Actor& actor, const std::string& id);
  Status Delete(const domain::Actor& actor, const std::string& id);

  // Issues what is due today (UTC) for every company; answers how many invoices were issued.
  // A template that cannot issue (its customer was deleted, say) is logged and the rest go on.
  StatusOr<int> RunDue();

 private:
  StatusOr<domain::RecurringInvoice> Find(const domain::Actor& actor, const std::string& id);
  StatusOr<nlohmann::json> Answer(const domain::Actor& actor, const domain::RecurringInvoice& r);
  StatusOr<nlohmann::json> SetActive(const domain::Actor& actor, const std::string& id,
                                     bool active);
  // Issues the template's due months; answers how many.
  StatusOr<int> IssueDue(const std::string& company_id, const std::string& id);
  // Issues one month; false when another issue got there first.
  StatusOr<bool> IssueOne(const domain::RecurringInvoice& r, const std::string& run_date);
  StatusOr<domain::Actor> Issuer(const domain::RecurringInvoice& r);
  // IssueDue after a change made through the endpoints: a failure is logged, not answered (the
  // change itself is stored, and the periodic pass tries again).
  void IssueDueQuietly(const domain::Actor& actor, const std::string& id);
  std::string Today() const;

  storage::RecurringStore& store_;
  storage::MembershipStore& memberships_;
  storage::TeamStore& team_store_;
  records::RecordService& records_;
  documents::DocumentDrafts& drafts_;
  sync::SyncService& sync_;
  const Clock& clock_;
};

}  // namespace lumeno::recurring
