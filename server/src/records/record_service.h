#pragma once

// The entity endpoints' side of the synchronised records: paged lists with filters and searches,
// reads, creates, updates and deletes of any kind of record (sync/record_kinds.h), with what each
// kind's feature adds (records/kind_behaviour.h). Every change goes through
// sync::SyncService::Apply, so a record written here is checked, stored and logged exactly as a
// pushed one, and devices pull it like any other change. Answers are the stored records without
// null fields (the shape the client's local path gives), plus what only the service knows.
// Thread-safe.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/actor.h"
#include "records/kind_behaviour.h"
#include "storage/record_store.h"
#include "sync/record_kinds.h"
#include "sync/sync_service.h"

namespace lumeno::records {

struct ListRequest {
  int64_t page = 1;
  int64_t page_size = 20;
  std::map<std::string, std::string> params;  // filter parameters and "search", given ones only
};

struct RecordList {
  std::vector<nlohmann::json> records;
  int64_t page = 1;
  int64_t page_size = 20;
  int64_t total_count = 0;
};

// The record as the endpoints answer it: without null fields (its lines' included), the shape the
// client's local path gives.
nlohmann::json WithoutNulls(const nlohmann::json& record);

class RecordService {
 public:
  static constexpr int64_t kMaxPageSize = 10000;

  // `behaviours`: what each kind adds to its records (at most one per kind; a kind without one
  // is read and written as its fields alone).
  RecordService(storage::RecordStore& store, sync::SyncService& sync, const Clock& clock,
                const std::vector<const KindBehaviour*>& behaviours);

  StatusOr<RecordList> List(const domain::Actor& actor, const sync::RecordKind& kind,
                            const ListRequest& request);
  StatusOr<nlohmann::json> Get(const domain::Actor& actor, const sync::RecordKind& kind,
                               const std::string& id);
  StatusOr<nlohmann::json> Create(const domain::Actor& actor, const sync::RecordKind& kind,
                                  const nlohmann::json& body);
  StatusOr<nlohmann::json> Update(const domain::Actor& actor, const sync::RecordKind& kind,
                                  const std::string& id, const nlohmann::json& body);
  Status Delete(const domain::Actor& actor, const sync::RecordKind& kind, const std::string& id);
  // The live record, or NOT_FOUND.
  StatusOr<nlohmann::json> Live(const domain::Actor& actor, const std::string& entity_type,
                                const std::string& id);
  // The record as the endpoints answer it, with what its kind adds.
  StatusOr<nlohmann::json> Answer(const domain::Actor& actor, const std::string& entity_type,
                                  const std::string& id);

 private:
  // The kind's behaviour, or the plain one.
  const KindBehaviour& BehaviourOf(std::string_view entity_type) const;

  storage::RecordStore& store_;
  sync::SyncService& sync_;
  const Clock& clock_;
  std::map<std::string, const KindBehaviour*, std::less<>> behaviours_;
};

}  // namespace lumeno::records
