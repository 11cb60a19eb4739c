#pragma once

// What a feature adds to the synchronisation of its own kind of record: the strategy SyncService
// calls wherever a kind does more than check, store and log its fields. Each feature with such a
// kind gives one (documents/document_kind.h, payments/payment_kind.h, items/item_kind.h, ...), and
// the wiring hands them to SyncService; a kind without one gets these defaults. Implementations
// are thread-safe: what one change or batch needs is in its ChangeContext.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/actor.h"
#include "domain/permissions.h"
#include "storage/sync_store.h"

namespace lumeno::sync {

// The change being applied, as SyncService hands it to a kind's rules: who makes it and when, and
// how a record is written with it. Lives for one batch (a push, or the service's own changes).
class ChangeContext {
 public:
  virtual ~ChangeContext() = default;

  virtual const domain::Actor& actor() const = 0;
  virtual TimePoint now() const = 0;
  // Stores `row` (a create, or an update of the record that `existed`) in the change log with an
  // activity entry naming `record`.
  virtual void Store(storage::SyncTransaction& tx, const storage::SyncRecord& row,
                     const nlohmann::json& record, bool existed) = 0;
  // Gives `row` a new version as an update, without an activity entry: figures the service keeps
  // changed, or a device must be sent the service's copy again.
  virtual void Rewrite(storage::SyncTransaction& tx, const storage::SyncRecord& row) = 0;
  // What an earlier change of the same batch left for later ones under `key` (a document voided
  // in this push, for its payments), or none.
  virtual void Note(const std::string& key, std::string value) = 0;
  virtual const std::string* NoteOf(const std::string& key) const = 0;
};

class KindRules {
 public:
  virtual ~KindRules() = default;

  // The kind these rules are for ("item").
  virtual std::string_view entity_type() const = 0;

  // Completes what the field tables (entities.h) leave to the kind: checks across fields, lines,
  // groups of fields that travel together. `payload` is the change's payload as given.
  virtual Status Complete(const nlohmann::json& /*payload*/, nlohmann::json& /*record*/) const {
    return Status::Ok();
  }
  // Checks a pushed record before its batch runs (a device computed it; the service did not).
  virtual Status CheckPushed(const nlohmann::json& /*record*/) const { return Status::Ok(); }
  // Other records a change of this kind looks up, read ahead with its batch.
  virtual std::vector<storage::RecordKey> ReadAhead(const nlohmann::json& /*record*/) const {
    return {};
  }
  // The record a refusal of a change of this kind sends back besides its own, from the company's
  // record now (`held`, when the company holds one) or else the refused change's payload.
  virtual std::optional<storage::RecordKey> RefusalCompanion(
      const nlohmann::json* /*held*/, const nlohmann::json& /*pushed*/) const {
    return std::nullopt;
  }

  // The activity log's name of the record, before "Created", "Updated" or "Deleted": the type in
  // joined capitalised words ("expense_category" -> "ExpenseCategory").
  virtual std::string ActivityName(const nlohmann::json& record) const;

  // A create or update of record `id` (`existing` is the stored row, live and of the actor's
  // company, when there is one). The plain way: the kind's KeepStored, then nothing happens for
  // a replay, and otherwise the kind's create or edit key is needed and the record is stored.
  // `at` is the change's time on the device that made it (the service's own for its changes).
  virtual Status Upsert(ChangeContext& context, storage::SyncTransaction& tx, const std::string& id,
                        nlohmann::json record, const std::optional<storage::SyncRecord>& existing,
                        const domain::PermissionSet& rights, const std::string& at) const;
  // What the plain upsert keeps of the stored record before it compares and stores.
  virtual void KeepStored(const std::optional<storage::SyncRecord>& /*existing*/,
                          nlohmann::json& /*record*/) const {}

  // Whether `rights` may delete a live record of the kind: the kind's delete key.
  virtual Status MayDelete(const domain::PermissionSet& rights) const;
  // Runs after a live record of the kind was deleted, in the same transaction.
  virtual void AfterDelete(ChangeContext& /*context*/, storage::SyncTransaction& /*tx*/,
                           const storage::SyncRecord& /*deleted*/) const {}

  // Adjusts this kind's records of a pulled page (or of a refusal's current records) before they
  // are answered; `changes` holds only them, deletes included.
  virtual Status AddToPulled(const domain::Actor& /*actor*/,
                             const std::vector<storage::SyncLogEntry*>& /*changes*/) const {
    return Status::Ok();
  }
};

}  // namespace lumeno::sync
