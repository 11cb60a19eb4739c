#pragma once

// Storage by role: reading synchronised records, one or a list (sql_store_records.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/status.h"
#include "storage/sync_store.h"

namespace lumeno::storage {

// A list of one company's live synchronised records of one type. Field names are the records'
// camel-case keys, written in code (never taken from a request); values are always bound.
// `joins` name other records the list reads fields of: a join "party" on "partyId" makes
// "party.name" usable as a field. Searches are case-insensitive (ASCII letters) and match anywhere.
struct RecordJoin {
  std::string alias;        // e.g. "party"
  std::string entity_type;  // e.g. "party"
  std::string key_field;    // the field of the listed record that holds the joined id
};

struct RecordCondition {
  enum class Op { kEquals, kAtLeast, kAtMost };
  std::string field;
  Op op = Op::kEquals;
  std::string value;
};

struct RecordOrder {
  std::string field;
  bool descending = false;
};

struct RecordListQuery {
  std::string company_id;
  std::string entity_type;
  std::vector<RecordJoin> joins;
  std::vector<RecordCondition> conditions;
  std::optional<std::string> search;
  std::vector<std::string> search_fields;
  bool low_stock_only = false;  // items that track stock and are at or below their threshold
  std::vector<RecordOrder> order;
  std::vector<std::string> extra_fields;  // joined fields answered beside each record
  int64_t limit = 0;                      // 0: every record
  int64_t offset = 0;
};

struct ListedRecord {
  std::string payload;
  std::vector<std::optional<std::string>> extras;  // in the order of `extra_fields`
};

struct RecordListPage {
  std::vector<ListedRecord> records;
  int64_t total_count = 0;
};

class RecordStore {
 public:
  virtual ~RecordStore() = default;

  // The record of that company, type and id, deleted or not.
  virtual StatusOr<std::optional<SyncRecord>> FindSyncRecord(const std::string& company_id,
                                                             const std::string& entity_type,
                                                             const std::string& id) = 0;
  virtual StatusOr<RecordListPage> ListSyncRecords(const RecordListQuery& query) = 0;
};

}  // namespace lumeno::storage
