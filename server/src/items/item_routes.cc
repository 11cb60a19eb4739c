// The item calls: the item records themselves (records/record_routes.h), and item stock:
// POST /items/:id/adjust-stock (EditItem), GET /items/stock-summary (ViewReports),
// GET /items/low-stock-alerts (ViewItems).

#include "items/item_routes.h"

#include "domain/validation.h"
#include "http/envelope.h"
#include "http/json_input.h"
#include "records/record_routes.h"

namespace lumeno::items {
namespace {

// Checks the whole body before any stock is touched. A missing quantity turns into null and fails
// the integer test, as does 2.0, which JSON parsing keeps as a floating-point number.
StatusOr<StockAdjustment> ReadStockAdjustment(const nlohmann::json& body) {
  if (!body.is_object()) return ValidationError("The request body must be a JSON object");
  const nlohmann::json quantity = body.value("quantity", nlohmann::json());
  // The type test must stay first, because get throws on a value that is not a number. The limit
  // holds in both directions, since a negative quantity takes stock away.
  if (!quantity.is_number_integer() || quantity.get<int64_t>() == 0 ||
      quantity.get<int64_t>() > StockService::kMaxQuantity ||
      quantity.get<int64_t>() < -StockService::kMaxQuantity) {
    return ValidationError("quantity must be a whole number other than 0");
  }
  StockAdjustment adjustment{quantity.get<int64_t>(), std::nullopt};
  if (auto it = body.find("notes"); it != body.end() && !it->is_null()) {
    if (!it->is_string() ||
        it->get_ref<const std::string&>().size() > StockService::kMaxNotesLength ||
        !domain::IsCleanText(it->get_ref<const std::string&>())) {
      return ValidationError("notes must be text of at most 500 characters");
    }
    // Absent, null and empty notes all end the same way, with `notes` unset.
    if (!it->get_ref<const std::string&>().empty()) adjustment.notes = it->get<std::string>();
  }
  return adjustment;
}

}  // namespace

// The handlers capture `guard` and `stock` by reference, so both must outlive the router.
void AddItemRoutes(http::Router& router, const auth::Guard& guard, records::RecordService& records,
                   StockService& stock) {
  records::AddRecordRoutes(router, guard, records, *sync::FindRecordKind("items"));
  router.Add("POST", "/api/v1/items/:id/adjust-stock", [&guard, &stock](http::Request& r) {
    // Permission comes before the body is read, so a caller without it gets that error and not one
    // about the input.
    auto actor = guard.Company(r, domain::Permission::kEditItem);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto adjustment = ReadStockAdjustment(body);
    if (!adjustment.ok()) return http::Error(adjustment.status());
    auto adjusted = stock.Adjust(*actor, std::string(r.Param("id")), *adjustment);
    if (!adjusted.ok()) return http::Error(adjusted.status());
    return http::Ok(*adjusted);
  });

  // The router prefers literal segments to parameters, so "stock-summary" and "low-stock-alerts"
  // are not taken for an item's ":id", whatever the order of registration.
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
    // Sends just the number in an object, such as {"lowStockItemCount": 3}, not the items
    // themselves.
    return http::Ok({{"lowStockItemCount", *count}});
  });
}

}  // namespace lumeno::items
