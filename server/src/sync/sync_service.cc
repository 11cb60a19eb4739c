#include "sync/sync_service.h"

#include <functional>
#include <map>
#include <optional>

#include "common/crypto.h"
#include "domain/change_rules.h"
#include "domain/validation.h"
#include "sync/entities.h"

namespace lumeno::sync {
namespace {

using nlohmann::json;
using storage::SyncRecord;
using storage::SyncTransaction;

constexpr std::size_t kMaxIdLength = 100;

Status Refuse(std::string reason) { return ValidationError(std::move(reason)); }
Status OtherCompany() {
  return Status(ErrorCode::kForbidden, "This record belongs to another company");
}

// A short label of the record for the log: its number or name.
std::optional<std::string> ActivityDetails(const json& record) {
  if (!record.is_object()) return std::nullopt;
  for (const char* key : {"invoiceNumber", "name", "paymentNumber", "description"}) {
    auto it = record.find(key);
    if (it != record.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
      return it->get<std::string>().substr(0, 200);
    }
  }
  return std::nullopt;
}

// Every key: what a change the service makes on no member's request is checked with.
const domain::PermissionSet& AllRights() {
  static const domain::PermissionSet all = domain::PermissionsFor(domain::Role::kOwner, {});
  return all;
}

// Applies the changes of one batch, each with its kind's rules (a kind without rules of its own
// gets the defaults of KindRules).
class ChangeApplier : public ChangeContext {
 public:
  ChangeApplier(const SyncService::Kinds& kinds, const domain::Actor& actor,
                const domain::PermissionSet& permissions, const std::string& device_id,
                TimePoint now)
      : kinds_(kinds), actor_(actor), permissions_(permissions), device_id_(device_id), now_(now) {}

  const domain::Actor& actor() const override { return actor_; }
  TimePoint now() const override { return now_; }

  void Store(SyncTransaction& tx, const SyncRecord& row, const json& record,
             bool existed) override {
    tx.Write(row, existed ? "update" : "create", device_id_, now_);
    Log(tx, row.entity_type, record, existed ? "Updated" : "Created");
  }
  void Rewrite(SyncTransaction& tx, const SyncRecord& row) override {
    tx.Write(row, "update", device_id_, now_);
  }
  void Note(const std::string& key, std::string value) override { notes_[key] = std::move(value); }
  const std::string* NoteOf(const std::string& key) const override {
    const auto it = notes_.find(key);
    return it == notes_.end() ? nullptr : &it->second;
  }

  Status Delete(SyncTransaction& tx, const std::string& type, const std::string& id) {
    auto existing = tx.Find(type, id);
    if (!existing) return Status::Ok();  // never reached the service: nothing to remove
    if (existing->company_id != actor_.company_id) return OtherCompany();
    if (existing->is_deleted) return Status::Ok();
    const KindRules& rules = kinds_.Of(type);
    LUMENO_RETURN_IF_ERROR(rules.MayDelete(permissions_));
    existing->is_deleted = true;
    tx.Write(*existing, "delete", device_id_, now_);
    Log(tx, type, json::parse(existing->payload, nullptr, false), "Deleted");
    rules.AfterDelete(*this, tx, *existing);
    return Status::Ok();
  }

  // `at` is the change's time on the device that made it (the service's own time for changes
  // made here).
  Status Upsert(SyncTransaction& tx, const std::string& type, const std::string& id, json record,
                const std::string& at, bool authorized = false) {
    auto existing = tx.Find(type, id);
    if (existing && existing->company_id != actor_.company_id) return OtherCompany();
    if (existing && existing->is_deleted) return Status::Ok();  // deletes are final
    const domain::PermissionSet& rights = authorized ? AllRights() : permissions_;
    return kinds_.Of(type).Upsert(*this, tx, id, std::move(record), existing, rights, at);
  }

 private:
  // Every accepted change is in the company's activity log, written in the change's transaction,
  // named by its kind ("SaleInvoiceCreated", "PartyDeleted").
  void Log(SyncTransaction& tx, const std::string& type, const json& record, const char* what) {
    tx.RecordActivity({NewUuid(), actor_.company_id, actor_.user_id, "",
                       kinds_.Of(type).ActivityName(record) + what, ActivityDetails(record), now_});
  }

  const SyncService::Kinds& kinds_;
  const domain::Actor& actor_;
  const domain::PermissionSet& permissions_;
  const std::string& device_id_;
  TimePoint now_;
  std::map<std::string, std::string> notes_;
};

// The caller's rights in the company, or FORBIDDEN without an active membership.
StatusOr<domain::PermissionSet> ActivePermissions(storage::MembershipStore& memberships,
                                                  const domain::Actor& actor) {
  auto membership = memberships.FindMembership(actor.user_id, actor.company_id);
  if (!membership.ok()) return membership.status();
  if (!membership->has_value() || !(*membership)->is_active) {
    return Status(ErrorCode::kForbidden, "You do not have access to this company");
  }
  return (*membership)->permissions();
}
}  // namespace

SyncService::Kinds::Kinds(const std::vector<const KindRules*>& kinds) {
  for (const KindRules* k : kinds) given_.emplace(k->entity_type(), k);
}

const KindRules* SyncService::Kinds::Given(std::string_view entity_type) const {
  const auto it = given_.find(entity_type);
  return it == given_.end() ? nullptr : it->second;
}

const KindRules& SyncService::Kinds::Of(std::string_view entity_type) const {
  if (const KindRules* given = Given(entity_type)) return *given;
  // The defaults, made once per type.
  class PlainRules : public KindRules {
   public:
    explicit PlainRules(std::string_view type) : type_(type) {}
    std::string_view entity_type() const override { return type_; }

   private:
    std::string type_;
  };
  std::lock_guard lock(mutex_);
  auto it = plain_.find(entity_type);
  if (it == plain_.end()) {
    it = plain_.emplace(std::string(entity_type), std::make_unique<PlainRules>(entity_type)).first;
  }
  return *it->second;
}

SyncService::SyncService(storage::SyncStore& store, storage::MembershipStore& memberships,
                         const Clock& clock, const std::vector<const KindRules*>& kinds)
    : store_(store), memberships_(memberships), clock_(clock), kinds_(kinds) {}

StatusOr<json> SyncService::Completed(const std::string& entity_type, const std::string& id,
                                      const json& payload, const std::string& stamp) const {
  auto record = CompleteRecord(entity_type, id, payload, stamp);
  if (!record.ok()) return record;
  LUMENO_RETURN_IF_ERROR(kinds_.Of(entity_type).Complete(payload, *record));
  return record;
}

StatusOr<PushResult> SyncService::Push(const domain::Actor& actor, const std::string& device_id,
                                       const std::vector<PushedChange>& changes) {
  if (changes.size() > kMaxPushChanges) {
    return ValidationError("At most " + std::to_string(kMaxPushChanges) + " changes per push");
  }
  auto permissions = ActivePermissions(memberships_, actor);
  if (!permissions.ok()) return permissions.status();
  const TimePoint now = clock_.Now();
  ChangeApplier applier(kinds_, actor, *permissions, device_id, now);

  // Checks every change first; the ones that pass are applied together, each in its own
  // savepoint. `outcomes[i]` is the refusal of change i, or empty while it waits to be applied.
  std::vector<std::string> ids(changes.size());
  std::vector<std::optional<Status>> outcomes(changes.size());
  std::vector<std::size_t> applied_index;
  std::vector<std::function<Status(SyncTransaction&)>> batch;
  // The records the changes will look up: their own, and those their kinds name.
  std::vector<storage::RecordKey> read_ahead;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const PushedChange& change = changes[i];
    ids[i] = change.entity_id.value_or("");
    const std::string& entity_id = ids[i];
    if (!change.is_object) {
      outcomes[i] = Refuse("A change must be an object");
      continue;
    }
    if (entity_id.empty() || entity_id.size() > kMaxIdLength || !domain::IsCleanText(entity_id)) {
      outcomes[i] = Refuse("entityId is required (at most 100 characters)");
      continue;
    }
    const std::optional<std::string>& type = change.entity_type;
    if (!type || !IsEntityType(*type)) {
      outcomes[i] = Refuse("Unknown entity type" + (type ? " \"" + *type + "\"" : std::string()));
      continue;
    }
    const std::optional<std::string>& op_text = change.operation;
    const auto op = op_text ? ParseOperation(*op_text) : std::nullopt;
    if (!op) {
      outcomes[i] =
          Refuse("Unknown operation" + (op_text ? " \"" + *op_text + "\"" : std::string()));
      continue;
    }

    if (*op == Operation::kDelete) {
      batch.push_back([&applier, type = *type, &entity_id](SyncTransaction& tx) {
        return applier.Delete(tx, type, entity_id);
      });
    } else {
      const KindRules& rules = kinds_.Of(*type);
      const std::optional<std::string>& at = change.client_timestamp;
      TimePoint parsed;
      const std::string stamp = at && ParseInstant(*at, &parsed) ? *at : FormatInstant(now);
      auto record = Completed(*type, entity_id, change.payload, stamp);
      if (record.ok()) {
        if (auto checked = rules.CheckPushed(*record); !checked.ok()) record = checked;
      }
      if (!record.ok()) {
        outcomes[i] = record.status();
        continue;
      }
      for (auto& key : rules.ReadAhead(*record)) read_ahead.push_back(std::move(key));
      batch.push_back([&applier, type = *type, &entity_id, stamp,
                       record = std::move(record).value()](SyncTransaction& tx) {
        return applier.Upsert(tx, type, entity_id, record, stamp);
      });
    }
    applied_index.push_back(i);
    read_ahead.push_back({*type, entity_id});
  }

  if (!batch.empty()) {
    auto applied = store_.RunSyncBatch(actor.company_id, batch, read_ahead);
    if (!applied.ok()) return applied.status();
    for (std::size_t k = 0; k < applied_index.size(); ++k) {
      outcomes[applied_index[k]] = std::move((*applied)[k]);
    }
  }

  PushResult result;
  std::vector<storage::RecordKey> refused;
  // Per rejection: the refused change's payload.
  std::vector<const json*> pushed;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (outcomes[i]->ok()) {
      result.accepted.push_back(ids[i]);
      continue;
    }
    const std::optional<std::string>& type = changes[i].entity_type;
    result.rejected.push_back(
        {ids[i], type.value_or(""), *outcomes[i], std::nullopt, std::nullopt});
    if (type && IsEntityType(*type) && !ids[i].empty()) refused.push_back({*type, ids[i]});
    pushed.push_back(&changes[i].payload);
  }
  return WithCurrentRecords(actor, refused, pushed, std::move(result));
}

// Each rejection gets the company's record as a pull would answer it now: after the batch, so
// with what the batch's other changes did to it; and the record its kind names as its companion
// (a payment's document: the device changed that document's paid figures with the payment, a void
// there queues no change of the document, and the service, having changed nothing, would never
// send the document again).
StatusOr<PushResult> SyncService::WithCurrentRecords(const domain::Actor& actor,
                                                     const std::vector<storage::RecordKey>& keys,
                                                     const std::vector<const json*>& pushed,
                                                     PushResult result) {
  if (keys.empty()) return result;
  auto found = store_.FindSyncLogEntries(actor.company_id, keys);
  if (!found.ok()) return found.status();
  LUMENO_RETURN_IF_ERROR(AddToPulled(actor, *found));
  for (auto& rejection : result.rejected) {
    for (const auto& entry : *found) {
      if (entry.entity_type == rejection.entity_type && entry.entity_id == rejection.entity_id) {
        rejection.current = entry;
      }
    }
  }

  std::vector<std::optional<storage::RecordKey>> companion_of(result.rejected.size());
  std::vector<storage::RecordKey> companions;
  for (std::size_t i = 0; i < result.rejected.size(); ++i) {
    const auto& rejection = result.rejected[i];
    const KindRules* rules = kinds_.Given(rejection.entity_type);
    if (rules == nullptr) continue;
    std::optional<json> held;
    if (rejection.current && rejection.current->payload) {
      held = json::parse(*rejection.current->payload, nullptr, false);
    }
    companion_of[i] = rules->RefusalCompanion(held ? &*held : nullptr, *pushed[i]);
    if (companion_of[i]) companions.push_back(*companion_of[i]);
  }
  if (companions.empty()) return result;
  auto held = store_.FindSyncLogEntries(actor.company_id, companions);
  if (!held.ok()) return held.status();
  LUMENO_RETURN_IF_ERROR(AddToPulled(actor, *held));
  for (std::size_t i = 0; i < result.rejected.size(); ++i) {
    for (const auto& entry : *held) {
      if (companion_of[i] && entry.entity_type == companion_of[i]->entity_type &&
          entry.entity_id == companion_of[i]->id) {
        result.rejected[i].document = entry;
      }
    }
  }
  return result;
}

StatusOr<storage::SyncLogPage> SyncService::Pull(const domain::Actor& actor,
                                                 int64_t since_version) {
  if (since_version < 0) return ValidationError("sinceVersion must not be negative");
  auto page = store_.PullSyncLog(actor.company_id, since_version, kPullPageSize);
  if (!page.ok()) return page;
  LUMENO_RETURN_IF_ERROR(AddToPulled(actor, page->changes));
  return page;
}

Status SyncService::AddToPulled(const domain::Actor& actor,
                                std::vector<storage::SyncLogEntry>& changes) const {
  std::map<const KindRules*, std::vector<storage::SyncLogEntry*>> by_kind;
  for (auto& change : changes) {
    if (const KindRules* rules = kinds_.Given(change.entity_type)) {
      by_kind[rules].push_back(&change);
    }
  }
  for (const auto& [rules, of_kind] : by_kind) {
    LUMENO_RETURN_IF_ERROR(rules->AddToPulled(actor, of_kind));
  }
  return Status::Ok();
}

Status SyncService::Apply(const domain::Actor& actor, const std::string& entity_type,
                          const std::string& id, Operation op, const json& payload) {
  return ApplyAll(actor, {{entity_type, id, op, payload, nullptr}});
}

Status SyncService::ApplyAll(const domain::Actor& actor, const std::vector<LocalChange>& changes) {
  auto permissions = ActivePermissions(memberships_, actor);
  if (!permissions.ok()) return permissions.status();
  const TimePoint now = clock_.Now();
  const std::string no_device;
  ChangeApplier applier(kinds_, actor, *permissions, no_device, now);
  std::vector<json> records(changes.size());
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (changes[i].op == Operation::kDelete) continue;
    auto record =
        Completed(changes[i].entity_type, changes[i].id, changes[i].payload, FormatInstant(now));
    if (!record.ok()) return record.status();
    records[i] = std::move(record).value();
  }
  return store_.RunSyncTransaction([&](SyncTransaction& tx) {
    // Held before anything is read, as a pushed batch holds it: a document's paid figures are
    // summed from its payments before the document is written, and a device's payment committed
    // in between (PostgreSQL reads what is committed when each statement starts) would be lost.
    tx.LockCompany(actor.company_id);
    for (std::size_t i = 0; i < changes.size(); ++i) {
      const LocalChange& c = changes[i];
      if (c.prepare) LUMENO_RETURN_IF_ERROR(c.prepare(tx, records[i]));
      LUMENO_RETURN_IF_ERROR(c.op == Operation::kDelete
                                 ? applier.Delete(tx, c.entity_type, c.id)
                                 : applier.Upsert(tx, c.entity_type, c.id, records[i],
                                                  FormatInstant(now), c.authorized));
    }
    return Status::Ok();
  });
}

}  // namespace lumeno::sync
