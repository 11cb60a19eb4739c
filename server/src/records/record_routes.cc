// The synchronised records over REST, for clients whose local database is not open.

#include "records/record_routes.h"

#include "http/envelope.h"
#include "http/json_input.h"
#include "sync/entities.h"

namespace lumeno::records {

// An empty query value counts as not given, so "?search=" sets no filter. A failed page or size
// reading is returned before any filter is looked at. The page size has no upper bound here, as
// RecordService::List clamps it.
StatusOr<ListRequest> ReadListRequest(const http::Request& r, const sync::RecordKind& kind) {
  ListRequest request;
  auto page = http::PositiveQuery(r, "page", 1);
  if (!page.ok()) return page.status();
  auto size = http::PositiveQuery(r, "pageSize", 20);
  if (!size.ok()) return size.status();
  request.page = *page;
  request.page_size = *size;
  std::vector<std::string> names = {"search"};
  for (const auto& f : kind.filters) names.push_back(f.param);
  // For a kind without this filter the parameter is neither checked nor passed on, whatever its
  // value.
  if (kind.low_stock_filter) {
    const auto low = r.Query("lowStockOnly");
    if (!low.empty() && low != "true" && low != "false") {
      return ValidationError("lowStockOnly must be true or false");
    }
    names.push_back("lowStockOnly");
  }
  for (const auto& name : names) {
    if (const auto value = r.Query(name); !value.empty()) request.params[name] = std::string(value);
  }
  return request;
}

namespace {

// The key a change needs: the same one sync checks for each pushed change.
domain::Permission ChangeKey(const sync::RecordKind& kind, sync::Operation op) {
  // The result is dereferenced without a test, so a kind routed here must have a permission for
  // delete, and for create and update where those are served.
  return *sync::PermissionFor(kind.entity_type, op);
}

http::Response RecordAnswer(const StatusOr<nlohmann::json>& record, int status = 200) {
  if (!record.ok()) return http::Error(record.status());
  return http::Ok(*record, status);
}

}  // namespace

// The handlers outlive this call and hold guard, records and kind by address, so all three must
// live as long as the router does.
void AddRecordRoutes(http::Router& router, const auth::Guard& guard, RecordService& records,
                     const sync::RecordKind& kind, Writes writes) {
  const std::string base = "/api/v1/" + kind.word;
  const sync::RecordKind* k = &kind;

  router.Add("GET", base, [&guard, &records, k](http::Request& r) {
    // The view key is asked before the query is read, so a caller without it gets that error
    // rather than one about its parameters.
    auto actor = guard.Company(r, k->view);
    if (!actor.ok()) return http::Error(actor.status());
    auto request = ReadListRequest(r, *k);
    if (!request.ok()) return http::Error(request.status());
    auto list = records.List(*actor, *k, *request);
    if (!list.ok()) return http::Error(list.status());
    // An unpaged kind answers the bare records, without page, size or total.
    if (!k->paged) return http::Ok(list->records);
    return http::OkPage(list->records, {list->page, list->page_size, list->total_count});
  });

  router.Add("GET", base + "/:id", [&guard, &records, k](http::Request& r) {
    auto actor = guard.Company(r, k->view);
    if (!actor.ok()) return http::Error(actor.status());
    return RecordAnswer(records.Get(*actor, *k, std::string(r.Param("id"))));
  });

  router.Add("DELETE", base + "/:id", [&guard, &records, k](http::Request& r) {
    auto actor = guard.Company(r, ChangeKey(*k, sync::Operation::kDelete));
    if (!actor.ok()) return http::Error(actor.status());
    const std::string id(r.Param("id"));
    // Only the id is answered: after the delete, reading the record would give not found.
    if (auto deleted = records.Delete(*actor, *k, id); !deleted.ok()) return http::Error(deleted);
    return http::Ok({{"id", id}});
  });

  // GET and DELETE are already registered, so a kind with kNone can still be read and deleted.
  if (writes == Writes::kNone) return;

  router.Add("POST", base, [&guard, &records, k](http::Request& r) {
    auto actor = guard.Company(r, ChangeKey(*k, sync::Operation::kCreate));
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    // The 201 applies only to success; a failed create answers its own status.
    return RecordAnswer(records.Create(*actor, *k, body), 201);
  });

  router.Add("PUT", base + "/:id", [&guard, &records, k](http::Request& r) {
    auto actor = guard.Company(r, ChangeKey(*k, sync::Operation::kUpdate));
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    return RecordAnswer(records.Update(*actor, *k, std::string(r.Param("id")), body));
  });
}

}  // namespace lumeno::records
