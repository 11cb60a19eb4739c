// The synchronised records over REST, for clients whose local database is not open:
// GET, POST /parties, /items, /invoices, /accounts; GET /payments; GET, PUT, DELETE on /<word>/:id
// (no PUT for payments); POST /invoices/:id/payments. Each call needs the entity's view, create,
// edit or delete key.

#include "http/envelope.h"
#include "http/handlers/routes.h"
#include "http/json_input.h"
#include "sync/entities.h"
#include "sync/record_kinds.h"

namespace lumeno::http {

// Turns the query string into a ListRequest for one kind of record. Page defaults to 1 and
// pageSize to 20, and the first bad value ends the reading with its status.
StatusOr<sync::ListRequest> ReadListRequest(const Request& r, const sync::RecordKind& kind) {
  sync::ListRequest request;
  auto page = PositiveQuery(r, "page", 1);
  if (!page.ok()) return page.status();
  auto size = PositiveQuery(r, "pageSize", 20);
  if (!size.ok()) return size.status();
  request.page = *page;
  request.page_size = *size;
  // Parameters are copied by name from this list: the search text, the filters the kind declares
  // and, where it applies, lowStockOnly. Anything else in the query is ignored, and an empty value
  // is treated as not given.
  std::vector<std::string> names = {"search"};
  for (const auto& f : kind.filters) names.push_back(f.param);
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
  // The result is dereferenced unchecked, so sync::PermissionFor must know each pairing asked for
  // here. Payments ask only for kDelete, as their create and update routes are not added.
  return *sync::PermissionFor(kind.entity_type, op);
}

Response RecordAnswer(const StatusOr<nlohmann::json>& record, int status = 200) {
  if (!record.ok()) return Error(record.status());
  return Ok(*record, status);
}

// Adds the routes of one kind. The handlers copy the pointer `k`, so the RecordKind it points to
// must live as long as the router.
void RegisterKind(Router& router, const Services& s, const sync::RecordKind& kind) {
  const std::string base = "/api/v1/" + kind.word;
  const sync::RecordKind* k = &kind;

  router.Add("GET", base, [&s, k](Request& r) {
    auto actor = s.guard.Company(r, k->view);
    if (!actor.ok()) return Error(actor.status());
    auto request = ReadListRequest(r, *k);
    if (!request.ok()) return Error(request.status());
    auto list = s.records.List(*actor, *k, *request);
    if (!list.ok()) return Error(list.status());
    // Kinds that are not paged answer the bare list without "meta", even though page and pageSize
    // were still read and checked.
    if (!k->paged) return Ok(list->records);
    return OkPage(list->records, {list->page, list->page_size, list->total_count});
  });

  router.Add("GET", base + "/:id", [&s, k](Request& r) {
    auto actor = s.guard.Company(r, k->view);
    if (!actor.ok()) return Error(actor.status());
    return RecordAnswer(s.records.Get(*actor, *k, std::string(r.Param("id"))));
  });

  router.Add("DELETE", base + "/:id", [&s, k](Request& r) {
    auto actor = s.guard.Company(r, ChangeKey(*k, sync::Operation::kDelete));
    if (!actor.ok()) return Error(actor.status());
    const std::string id(r.Param("id"));
    if (auto deleted = s.records.Delete(*actor, *k, id); !deleted.ok()) return Error(deleted);
    // The record is gone by now, so the answer carries just its id.
    return Ok({{"id", id}});
  });

  // The position matters: payments already have their list, read and delete routes by this point,
  // and returning here skips the POST and PUT added below.
  if (kind.entity_type == "payment") return;  // recorded against their document, never edited

  router.Add("POST", base, [&s, k](Request& r) {
    auto actor = s.guard.Company(r, ChangeKey(*k, sync::Operation::kCreate));
    if (!actor.ok()) return Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    return RecordAnswer(s.records.Create(*actor, *k, body), 201);
  });

  router.Add("PUT", base + "/:id", [&s, k](Request& r) {
    auto actor = s.guard.Company(r, ChangeKey(*k, sync::Operation::kUpdate));
    if (!actor.ok()) return Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    return RecordAnswer(s.records.Update(*actor, *k, std::string(r.Param("id")), body));
  });
}

}  // namespace

void RegisterRecordRoutes(Router& router, const Services& s) {
  for (const char* word : {"parties", "items", "invoices", "payments", "accounts"}) {
    // Dereferenced without a check while routes are being registered, so each word in the list
    // must be known to FindRecordKind.
    RegisterKind(router, s, *sync::FindRecordKind(word));
  }
  // Takes the place of POST /payments. The id in the path is the invoice's, and the key is named
  // directly instead of going through ChangeKey.
  router.Add("POST", "/api/v1/invoices/:id/payments", [&s](Request& r) {
    auto actor = s.guard.Company(r, domain::Permission::kRecordPayment);
    if (!actor.ok()) return Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    return RecordAnswer(s.records.RecordPayment(*actor, std::string(r.Param("id")), body), 201);
  });
}

}  // namespace lumeno::http
