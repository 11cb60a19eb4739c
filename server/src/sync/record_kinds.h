#pragma once

// How the entity endpoints list and write each synchronised entity: the collection's word in the
// path, the list's filters, searches, order and joined names, and the fields a create or an update
// may set. The stored record itself is checked by entities.h, like a pushed change.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/permissions.h"
#include "storage/store.h"

namespace lumeno::sync {

// A query parameter that filters the list: the record's `field` compared with the given value.
struct ListFilter {
  std::string param;
  std::string field;
  storage::RecordCondition::Op op = storage::RecordCondition::Op::kEquals;
};

struct RecordKind {
  std::string word;         // the path's collection: "parties"
  std::string entity_type;  // "party"
  std::vector<ListFilter> filters;
  std::vector<std::string> search_fields;
  std::vector<storage::RecordOrder> order;
  std::vector<storage::RecordJoin> joins;
  // Joined fields answered with each listed record: field reference, answer key.
  std::vector<std::pair<std::string, std::string>> extras;
  bool paged = true;
  bool low_stock_filter = false;
  // The fields a create sets from the request; `create_only` ones are never changed afterwards.
  std::vector<std::string> writable;
  std::vector<std::string> create_only;
  domain::Permission view, create, edit, remove;
};

// The kind served under /<word>, or none.
const RecordKind* FindRecordKind(std::string_view word);
const RecordKind& RecordKindOf(std::string_view entity_type);

}  // namespace lumeno::sync
