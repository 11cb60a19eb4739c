// The item calls: the item records themselves (records/record_routes.h), and item stock:
// POST /items/:id/adjust-stock (EditItem), GET /items/stock-summary (ViewReports),
// GET /items/low-stock-alerts (ViewItems).

#include "items/item_routes.h"

#include "http/envelope.h"
#include "http/json_input.h"
#include "records/record_routes.h"

namespace lumeno::items {

void AddItemRoutes(http::Router& router, const auth::Guard& guard, records::RecordService& records,
                   StockService& stock) {
  records::AddRecordRoutes(router, guard, records, *sync::FindRecordKind("items"));
  router.Add("POST", "/api/v1/items/:id/adjust-stock", [&guard, &stock](http::Request& r) {
    auto actor = guard.Company(r, domain::Permission::kEditItem);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto adjusted = stock.Adjust(*actor, std::string(r.Param("id")), body);
    if (!adjusted.ok()) return http::Error(adjusted.status());
    return http::Ok(*adjusted);
  });

  router.Add("GET", "/api/v1/items/stock-summary", [&guard, &stock](http::Request& r) {
    auto actor = guard.Company(r, domain::Permission::kViewReports);
    if (!actor.ok()) return http::Error(actor.status());
    auto rows = stock.Summary(*actor);
    if (!rows.ok()) return http::Error(rows.status());
    return http::Ok(*rows);
  });

  router.Add("GET", "/api/v1/items/low-stock-alerts", [&guard, &stock](http::Request& r) {
    auto actor = guard.Company(r, domain::Permission::kViewItems);
    if (!actor.ok()) return http::Error(actor.status());
    auto count = stock.LowStockCount(*actor);
    if (!count.ok()) return http::Error(count.status());
    return http::Ok({{"lowStockItemCount", *count}});
  });
}

}  // namespace lumeno::items
