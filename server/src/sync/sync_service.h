#pragma once

// The service side of synchronisation: applying a device's pushed changes to the company's
// records (a batch in one transaction, each change in its own savepoint and logged with its
// version), and answering pulls from the change log (storage/sql_store_sync.cc describes the
// log). Thread-safe.
//
// Rules of a push:
// - Changes apply in the order received, each seeing the ones before it. A change is accepted or
//   rejected on its own: a rejected change rolls back its savepoint, so it stores and logs
//   nothing, and the rest of the batch still applies.
// - A storage failure fails the whole request and commits nothing of the batch, so the device
//   retries it as it was; nothing is ever half-applied.
// - Replays are harmless: a change that would leave the record as it is stores nothing and logs
//   nothing, a create for an id the company already holds updates that record, an update for an
//   id not held yet creates it. An id held by another company is rejected.
// - Deletes are final: the record keeps a tombstone, and a later create or update of that id is
//   accepted without bringing it back (a retried batch must not revive what was deleted after).
// - A document's paid amount, balance and the statuses payments and time decide follow the
//   payments the service holds for it and its dates, never a device's figures: recomputed
//   whenever one of its payments, or the document itself, is written, so a replay or two devices
//   paying the same document never count a payment twice.
// - A pushed document must add up (documents/document_figures.h): its lines' levies and totals with
//   the rates it records, its sums, total and balance; one that does not is rejected with the
//   first figure that differs. Its number moves the company's series past it, and the service
//   sets the statuses time decides ("Overdue", "Expired") as it stores it.
// - A document's number is its own in its series (company and type) for good: a new or changed
//   number that another document holds, or held, is rejected.
// - Permissions: "UseSync" for the call (checked by the handler), then for each change the rule
//   of domain/change_rules.h for documents and payments (the right of the action a status move
//   is, a void document final, a recorded payment unchangeable) and the entity's create, edit or
//   delete key for the other records. The entity endpoints and the document actions store their
//   changes here too, so every path gets the same answer.
// - A rejected change's entry names its entity, the reason and its error code, and carries the
//   service's record as a pull would (none when the service holds no such record), so the device
//   can return to it.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "companies/company_service.h"
#include "storage/store.h"
#include "sync/entities.h"
#include "sync/kind_rules.h"

namespace lumeno::sync {

struct Rejection {
  std::string entity_id;
  std::string entity_type;  // as the change named it
  Status refusal;
  std::optional<storage::SyncLogEntry> current;  // the company's record now, as pulled
  // A payment's document now, as pulled: a device moves the document's paid figures with its own
  // payments, so a refused payment change leaves them wrong there until the document comes back.
  std::optional<storage::SyncLogEntry> document;
};

struct PushResult {
  std::vector<std::string> accepted;
  std::vector<Rejection> rejected;
};

class SyncService {
 public:
  static constexpr int64_t kPullPageSize = 500;
  static constexpr std::size_t kMaxPushChanges = 500;

  // `kinds`: what each kind adds to its synchronisation (at most one per kind; a kind without
  // one is checked, stored and pulled as its fields alone).
  SyncService(storage::SyncStore& store, storage::MembershipStore& memberships,
              storage::DocumentStore& document_store, const Clock& clock,
              const std::vector<const KindRules*>& kinds);

  // `changes` is the request's list, entries as the client sends them.
  StatusOr<PushResult> Push(const domain::Actor& actor, const std::string& device_id,
                            const nlohmann::json& changes);
  StatusOr<storage::SyncLogPage> Pull(const domain::Actor& actor, int64_t since_version);

  // One change made through the entity endpoints: `payload` is checked and completed, stored and
  // logged (without a device) under the same rules as a pushed change.
  Status Apply(const domain::Actor& actor, const std::string& entity_type, const std::string& id,
               Operation op, const nlohmann::json& payload);

  // A change the service makes itself. `prepare`, when set, completes the checked record inside
  // the transaction before it is stored (a new document takes its number there).
  struct LocalChange {
    std::string entity_type;
    std::string id;
    Operation op = Operation::kCreate;
    nlohmann::json payload;
    std::function<Status(storage::SyncTransaction&, nlohmann::json& record)> prepare;
    // A change the service makes on no member's request (a confirmed online payment, a recurring
    // invoice's month): the member's rights are not asked, the state rules still apply.
    bool authorized = false;
  };
  // The changes in order, all in one transaction: every one is stored or none is.
  Status ApplyAll(const domain::Actor& actor, const std::vector<LocalChange>& changes);

  // Writes the statuses time decides ("Overdue", "Expired") to every company's documents whose
  // date has passed, each in the change log so devices pull it. Every write of a document applies
  // the rule already, so only the passing of a day can leave a status behind: the scheduler calls
  // this at start-up, at the start of each day and periodically. Reads never write.
  Status RefreshDueStatuses();

 private:
  StatusOr<PushResult> WithCurrentRecords(const domain::Actor& actor,
                                          const std::vector<storage::RecordKey>& keys,
                                          const std::vector<std::string>& pushed_documents,
                                          PushResult result);

  // Each kind's records of `changes` as its rules adjust them for an answer.
  Status AddToPulled(const domain::Actor& actor, std::vector<storage::SyncLogEntry>& changes) const;

  storage::SyncStore& store_;
  storage::MembershipStore& memberships_;
  storage::DocumentStore& document_store_;
  const Clock& clock_;
  std::map<std::string, const KindRules*, std::less<>> kinds_;
};

}  // namespace lumeno::sync
