/*
 * Turns calls on synchronised records into store queries and sync operations, shaped by the kind's
 * description and its behaviour. Reads go straight to the store, while changes go through the
 * kind's own KindWrites or, failing that, a payload built here and given to SyncService::Apply.
 * Create and Update then run AfterChange and read the record back through Answer, so the caller
 * sees what was stored. The service keeps no state between calls beyond the map of behaviours
 * filled at construction.
 */
#include "records/record_service.h"

#include <algorithm>

#include "common/crypto.h"

namespace lumeno::records {
namespace {

using nlohmann::json;

// The behaviour of a kind that adds nothing.
class PlainKind : public KindBehaviour {
 public:
  // Not used as a map key: BehaviourOf falls back to this object and it is not registered itself.
  std::string_view entity_type() const override { return ""; }
  std::string_view noun() const override { return "Record"; }
};

}  // namespace

// Absent and null are the same to the client; its local path leaves null fields out.
json WithoutNulls(const json& record) {
  // Starting from an object makes a record holding nothing but nulls come out as {} rather than
  // null.
  json out = json::object();
  for (const auto& [key, value] : record.items()) {
    if (value.is_null()) continue;
    // Only the lines are cleaned in depth; nulls inside other nested values stay. For example
    // {"a":null,"lineItems":[{"b":null,"c":1}]} becomes {"lineItems":[{"c":1}]}.
    if (key == "lineItems" && value.is_array()) {
      json lines = json::array();
      for (const auto& line : value) lines.push_back(WithoutNulls(line));
      out[key] = std::move(lines);
    } else {
      out[key] = value;
    }
  }
  return out;
}

RecordService::RecordService(storage::RecordStore& store, sync::SyncService& sync,
                             const Clock& clock,
                             const std::vector<const KindBehaviour*>& behaviours)
    : store_(store), sync_(sync), clock_(clock) {
  // The pointers are kept, not owned, so the behaviours must outlive the service. On a repeated
  // kind emplace keeps the first.
  for (const KindBehaviour* b : behaviours) behaviours_.emplace(b->entity_type(), b);
}

const KindBehaviour& RecordService::BehaviourOf(std::string_view entity_type) const {
  static const PlainKind plain;
  const auto it = behaviours_.find(entity_type);
  return it == behaviours_.end() ? plain : *it->second;
}

StatusOr<RecordList> RecordService::List(const domain::Actor& actor, const sync::RecordKind& kind,
                                         const ListRequest& request) {
  storage::RecordListQuery q;
  q.company_id = actor.company_id;
  q.entity_type = kind.entity_type;
  q.joins = kind.joins;
  q.order = kind.order;
  q.search_fields = kind.search_fields;
  // Only parameters the kind declares become conditions; others in the request have no effect.
  for (const auto& f : kind.filters) {
    if (auto it = request.params.find(f.param); it != request.params.end()) {
      q.conditions.push_back({f.field, f.op, it->second});
    }
  }
  if (auto it = request.params.find("search"); it != request.params.end()) q.search = it->second;
  if (auto it = request.params.find("lowStockOnly"); it != request.params.end()) {
    q.low_stock_only = kind.low_stock_filter && it->second == "true";
  }
  // The order matters: the values come back by position and are matched to kind.extras by the same
  // index below.
  for (const auto& [field, key] : kind.extras) q.extra_fields.push_back(field);
  RecordList out;
  if (kind.paged) {
    // Page 3 of size 20 gives limit 20 and offset 40; page 0 is read as 1, and a size of 50000 as
    // 10000. The clamped numbers are also the ones answered.
    out.page = std::max<int64_t>(1, request.page);
    out.page_size = std::clamp<int64_t>(request.page_size, 1, kMaxPageSize);
    q.limit = out.page_size;
    q.offset = (out.page - 1) * out.page_size;
  }
  auto page = store_.ListSyncRecords(q);
  if (!page.ok()) return page.status();
  for (const auto& listed : page->records) {
    json record = json::parse(listed.payload);
    record.erase("lineItems");  // lists carry the documents' headers only
    for (std::size_t i = 0; i < kind.extras.size(); ++i) {
      // A value the store did not find leaves its key out of the record.
      if (listed.extras[i]) record[kind.extras[i].second] = *listed.extras[i];
    }
    out.records.push_back(WithoutNulls(record));
  }
  out.total_count = page->total_count;
  // An unpaged list is one page holding everything; the floor of 1 keeps the size from being 0
  // when the list is empty.
  if (!kind.paged) out.page_size = std::max<int64_t>(1, out.total_count);
  LUMENO_RETURN_IF_ERROR(BehaviourOf(kind.entity_type).AddFigures(actor, out.records));
  return out;
}

StatusOr<json> RecordService::Live(const domain::Actor& actor, const std::string& entity_type,
                                   const std::string& id) {
  // The lookup is bound to the actor's company, so an id of another company is simply not found. A
  // deleted record still has a row, hence the separate flag test.
  auto found = store_.FindSyncRecord(actor.company_id, entity_type, id);
  if (!found.ok()) return found.status();
  if (!found->has_value() || (*found)->is_deleted) {
    return NotFound(std::string(BehaviourOf(entity_type).noun()) + " not found");
  }
  return json::parse((*found)->payload);
}

StatusOr<json> RecordService::Answer(const domain::Actor& actor, const std::string& entity_type,
                                     const std::string& id) {
  auto record = Live(actor, entity_type, id);
  if (!record.ok()) return record.status();
  const KindBehaviour& behaviour = BehaviourOf(entity_type);
  // AddFigures works on a page, so the single record is passed as a page of one, and AddDetails
  // then sees its figures.
  std::vector<json> one = {WithoutNulls(*record)};
  LUMENO_RETURN_IF_ERROR(behaviour.AddFigures(actor, one));
  LUMENO_RETURN_IF_ERROR(behaviour.AddDetails(actor, one.front()));
  return one.front();
}

StatusOr<json> RecordService::Get(const domain::Actor& actor, const sync::RecordKind& kind,
                                  const std::string& id) {
  return Answer(actor, kind.entity_type, id);
}

StatusOr<json> RecordService::Create(const domain::Actor& actor, const sync::RecordKind& kind,
                                     const json& body) {
  const KindBehaviour& behaviour = BehaviourOf(kind.entity_type);
  std::string id;
  if (const KindWrites* writes = behaviour.writes()) {
    auto made = writes->Create(actor, body);
    if (!made.ok()) return made.status();
    id = std::move(made).value();
  } else {
    json record = json::object();
    // Fields of the body outside kind.writable are ignored, and a null is treated as absent, so
    // neither reaches the stored record.
    for (const auto& field : kind.writable) {
      if (auto it = body.find(field); it != body.end() && !it->is_null()) record[field] = *it;
    }
    id = NewUuid();
    // One clock reading serves both fields, so a new record has equal times.
    record["createdAt"] = record["updatedAt"] = FormatInstant(clock_.Now());
    LUMENO_RETURN_IF_ERROR(
        sync_.Apply(actor, kind.entity_type, id, sync::Operation::kCreate, record));
  }
  LUMENO_RETURN_IF_ERROR(behaviour.AfterChange(actor, id));
  // The record is read again instead of answering the one built above, which also covers kinds
  // whose own writes return just an id.
  return Answer(actor, kind.entity_type, id);
}

StatusOr<json> RecordService::Update(const domain::Actor& actor, const sync::RecordKind& kind,
                                     const std::string& id, const json& body) {
  // Reading the live record first makes a missing or deleted id fail before anything is written,
  // and gives both branches the stored values to start from.
  auto existing = Live(actor, kind.entity_type, id);
  if (!existing.ok()) return existing.status();
  const KindBehaviour& behaviour = BehaviourOf(kind.entity_type);
  if (const KindWrites* writes = behaviour.writes()) {
    LUMENO_RETURN_IF_ERROR(writes->Update(actor, *existing, body));
  } else {
    // A save replaces every field the form holds: an absent field is cleared, unless the kind
    // keeps it (the fields a create alone sets; those the kind's UpdateSets keeps).
    json record = *existing;
    for (const auto& field : kind.writable) {
      if (std::find(kind.create_only.begin(), kind.create_only.end(), field) !=
              kind.create_only.end() ||
          !behaviour.UpdateSets(field, body)) {
        continue;
      }
      auto it = body.find(field);
      // An absent field is set to null, not erased. With {"name":"A","phone":"1"} stored and
      // {"name":"B"} sent, both writable, the payload has name "B" and phone null, and the answer
      // leaves phone out.
      record[field] = it == body.end() ? json() : *it;
    }
    // Set after the loop so that the server's time wins over anything the body carried.
    record["updatedAt"] = FormatInstant(clock_.Now());
    LUMENO_RETURN_IF_ERROR(
        sync_.Apply(actor, kind.entity_type, id, sync::Operation::kUpdate, record));
  }
  LUMENO_RETURN_IF_ERROR(behaviour.AfterChange(actor, id));
  return Answer(actor, kind.entity_type, id);
}

// Deleting is the same for each kind: neither KindWrites nor AfterChange is consulted. The Live
// check makes a second delete of the same id answer not found.
Status RecordService::Delete(const domain::Actor& actor, const sync::RecordKind& kind,
                             const std::string& id) {
  auto existing = Live(actor, kind.entity_type, id);
  if (!existing.ok()) return existing.status();
  return sync_.Apply(actor, kind.entity_type, id, sync::Operation::kDelete, json::object());
}

}  // namespace lumeno::records
