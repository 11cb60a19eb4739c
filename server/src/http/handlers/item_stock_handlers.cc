// Item stock: POST /items/:id/adjust-stock (EditItem), GET /items/stock-summary (ViewReports),
// GET /items/low-stock-alerts (ViewItems).

#include "http/envelope.h"
#include "http/handlers/routes.h"
#include "http/json_input.h"

namespace lumeno::http {

void RegisterItemStockRoutes(Router& router, const Services& s) {
  // A reference and not a copy: the handlers capture it and run after this function has returned,
  // when a local copy would be gone. It refers to the service inside `s`, which must outlive the
  // router.
  sync::StockService& stock = s.stock;
  router.Add("POST", "/api/v1/items/:id/adjust-stock", [&s, &stock](Request& r) {
    auto actor = s.guard.Company(r, domain::Permission::kEditItem);
    if (!actor.ok()) return Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    // The item's id comes from the path and the adjustment from the body, which Adjust receives
    // unread.
    auto adjusted = stock.Adjust(*actor, std::string(r.Param("id")), body);
    if (!adjusted.ok()) return Error(adjusted.status());
    return Ok(*adjusted);
  });

  router.Add("GET", "/api/v1/items/stock-summary", [&s, &stock](Request& r) {
    auto actor = s.guard.Company(r, domain::Permission::kViewReports);
    if (!actor.ok()) return Error(actor.status());
    auto rows = stock.Summary(*actor);
    if (!rows.ok()) return Error(rows.status());
    return Ok(*rows);
  });

  router.Add("GET", "/api/v1/items/low-stock-alerts", [&s, &stock](Request& r) {
    auto actor = s.guard.Company(r, domain::Permission::kViewItems);
    if (!actor.ok()) return Error(actor.status());
    auto count = stock.LowStockCount(*actor);
    if (!count.ok()) return Error(count.status());
    // Answers a bare count under one key and not the items themselves.
    return Ok({{"lowStockItemCount", *count}});
  });
}

}  // namespace lumeno::http
