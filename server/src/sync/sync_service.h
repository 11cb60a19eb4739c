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
// - What a kind adds is its own rules' (sync/kind_rules.h), given by its feature: a document's
//   paid amount, balance and the statuses payments and time decide follow the payments the
//   service holds for it and its dates, never a device's figures (recomputed whenever one of its
//   payments, or the document itself, is written, so a replay or two devices paying the same
//   document never count a payment twice); a pushed document must add up; a document's number is
//   its own in its series for good (documents/document_kind.h); a payment is recorded once
//   (payments/payment_kind.h).
// - Permissions: "UseSync" for the call (checked by the handler), then for each change its kind's
//   rule: the entity's create, edit or delete key, or for documents and payments the rule of
//   domain/change_rules.h (the right of the action a status move is, a void document final, a
//   recorded payment unchangeable). The entity endpoints and the document actions store their
//   changes here too, so every path gets the same answer.
// - A rejected change's entry names its entity, the reason and its error code, and carries the
//   service's record as a pull would (none when the service holds no such record), so the device
//   can return to it.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/actor.h"
#include "storage/membership_store.h"
#include "storage/sync_store.h"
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

// One change of a push as the device sent it (sync/sync_routes.cc reads it): each member is its
// text when the device sent text, none otherwise; `payload` the record as sent (null when none).
// The push decides what is missing or unknown.
struct PushedChange {
  bool is_object = false;
  std::optional<std::string> entity_id;
  std::optional<std::string> entity_type;
  std::optional<std::string> operation;
  std::optional<std::string> client_timestamp;
  nlohmann::json payload;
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
  SyncService(storage::SyncStore& store, storage::MembershipStore& memberships, const Clock& clock,
              const std::vector<const KindRules*>& kinds);

  StatusOr<PushResult> Push(const domain::Actor& actor, const std::string& device_id,
                            const std::vector<PushedChange>& changes);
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

  // The kinds' rules by type: the ones given, else the defaults of KindRules.
  class Kinds {
   public:
    explicit Kinds(const std::vector<const KindRules*>& kinds);
    const KindRules& Of(std::string_view entity_type) const;
    // The rules given for the type, or none.
    const KindRules* Given(std::string_view entity_type) const;

   private:
    std::map<std::string, const KindRules*, std::less<>> given_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::unique_ptr<KindRules>, std::less<>> plain_;
  };

 private:
  // The record a change leaves to be stored: its fields completed (entities.h), then what its
  // kind completes.
  StatusOr<nlohmann::json> Completed(const std::string& entity_type, const std::string& id,
                                     const nlohmann::json& payload, const std::string& stamp) const;
  StatusOr<PushResult> WithCurrentRecords(const domain::Actor& actor,
                                          const std::vector<storage::RecordKey>& keys,
                                          const std::vector<const nlohmann::json*>& pushed,
                                          PushResult result);

  // Each kind's records of `changes` as its rules adjust them for an answer.
  Status AddToPulled(const domain::Actor& actor, std::vector<storage::SyncLogEntry>& changes) const;

  storage::SyncStore& store_;
  storage::MembershipStore& memberships_;
  const Clock& clock_;
  Kinds kinds_;
};

}  // namespace lumeno::sync
