/*
 * Works out an item's stock from its payload and the adjustment ledger, and appends to that
 * ledger. Adjust checks and writes inside one sync transaction, while Summary reads the items and
 * the per-item sums in two separate calls and joins them by id. Both take current stock as
 * OpeningStock plus the summed adjustments, so a change to that formula has to be made in both.
 * LowStockCount counts over the rows Summary builds.
 */
#include "items/stock_service.h"

#include <algorithm>

#include "common/crypto.h"

namespace lumeno::items {
namespace {

using nlohmann::json;

// A missing key, null, text or a floating-point value such as 5.0 gives nullopt instead of an
// exception, so each caller picks its own fallback.
std::optional<int64_t> WholeNumber(const json& item, const char* key) {
  auto it = item.find(key);
  if (it == item.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

}  // namespace

// Null counts as unset. A number means tracking unless it is 0, and a value of another type, even
// the text "true", means no tracking.
bool TracksStock(const json& item) {
  auto it = item.find("trackInventory");
  if (it == item.end() || it->is_null()) return true;  // the default
  if (it->is_boolean()) return it->get<bool>();
  return it->is_number() && it->get<double>() != 0;
}

int64_t OpeningStock(const json& item) { return WholeNumber(item, "openingStock").value_or(0); }

// With a threshold of 5, a stock of 5 is low and 6 is not.
bool IsLowStock(const json& item, int64_t current_stock) {
  const auto threshold = WholeNumber(item, "lowStockThreshold");
  return TracksStock(item) && threshold && current_stock <= *threshold;
}

// A purchase price of 0 still counts as a price and gives a value of 0. 12 units bought at 250 are
// worth 3000; without a purchase price and with a sale price of 400 they are worth 4800.
int64_t StockValuePesewas(const json& item, int64_t current_stock) {
  const auto purchase = WholeNumber(item, "purchasePricePesewas");
  const int64_t price = purchase ? *purchase : WholeNumber(item, "salePricePesewas").value_or(0);
  return current_stock * price;
}

StatusOr<json> StockService::Adjust(const domain::Actor& actor, const std::string& item_id,
                                    const StockAdjustment& adjustment) {
  const int64_t quantity = adjustment.quantity;
  const std::optional<std::string>& notes = adjustment.notes;
  const TimePoint now = clock_.Now();
  storage::StockMovement movement{NewUuid(), actor.company_id, item_id, "Adjustment", quantity,
                                  notes,     actor.user_id,    now};
  int64_t new_stock = 0;
  Status done = sync_store_.RunSyncTransaction([&](storage::SyncTransaction& tx) -> Status {
    auto row = tx.Find("item", item_id);
    // Another company's item gets the same answer as a missing one, so the caller cannot learn
    // that it exists.
    if (!row || row->is_deleted || row->company_id != actor.company_id) {
      return NotFound("Item not found");
    }
    json item = json::parse(row->payload);
    if (!TracksStock(item)) return ValidationError("This item does not track stock");
    item["updatedAt"] = FormatInstant(now);
    row->payload = item.dump();
    // Logged first: writing the change holds the company's change counter until commit, so the
    // sum read next already counts every adjustment committed before this one.
    tx.Write(*row, "update", "", now);
    const int64_t current = OpeningStock(item) + tx.StockAdjustmentsOf(actor.company_id, item_id);
    // With a current stock of 10, -10 passes and leaves 0, while -12 is refused. The refusal comes
    // after tx.Write, so it counts on a non-OK status undoing that write.
    if (current + quantity < 0) {
      return ValidationError("Cannot remove " + std::to_string(-quantity) +
                             " units. Current stock is " + std::to_string(current) + ".");
    }
    // Added only after the sum was read; otherwise the sum would already hold this quantity and
    // new_stock would count it twice.
    tx.AddStockMovement(movement);
    new_stock = current + quantity;
    const auto name_it = item.find("name");
    const std::string name =
        name_it != item.end() && name_it->is_string() ? name_it->get<std::string>() : "";
    // to_string supplies the minus sign itself, so only a plus is added: "Rice: +5 (now 15)" or
    // "Rice: -3 (now 7)".
    tx.RecordActivity({NewUuid(), actor.company_id, actor.user_id, "", "StockAdjusted",
                       name + ": " + (quantity > 0 ? "+" : "") + std::to_string(quantity) +
                           " (now " + std::to_string(new_stock) + ")",
                       now});
    return Status::Ok();
  });
  if (!done.ok()) return done;
  return json{{"id", item_id}, {"movementId", movement.id}, {"currentStock", new_stock}};
}

StatusOr<std::vector<json>> StockService::Summary(const domain::Actor& actor) {
  storage::RecordListQuery q;
  q.company_id = actor.company_id;
  q.entity_type = "item";
  q.order = {{"name"}};
  auto listed = record_store_.ListSyncRecords(q);
  if (!listed.ok()) return listed.status();
  auto sums = store_.StockAdjustments(actor.company_id);
  if (!sums.ok()) return sums.status();
  std::vector<json> rows;
  for (const auto& record : listed->records) {
    const json item = json::parse(record.payload);
    if (!TracksStock(item)) continue;
    const std::string id = item.value("id", "");
    const auto it = sums->find(id);
    // An item without an entry in the sums stands at its opening stock.
    const int64_t current = OpeningStock(item) + (it == sums->end() ? 0 : it->second);
    json row = {{"id", id},
                {"name", item.value("name", "")},
                {"salePricePesewas", WholeNumber(item, "salePricePesewas").value_or(0)},
                {"currentStock", current},
                {"stockValuePesewas", StockValuePesewas(item, current)},
                {"isLowStock", IsLowStock(item, current)}};
    // The item is const, and operator[] on a const object needs the key to exist, so contains
    // comes first.
    if (item.contains("sku") && item["sku"].is_string()) row["sku"] = item["sku"];
    if (auto purchase = WholeNumber(item, "purchasePricePesewas")) {
      row["purchasePricePesewas"] = *purchase;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

StatusOr<int64_t> StockService::LowStockCount(const domain::Actor& actor) {
  auto rows = Summary(actor);
  if (!rows.ok()) return rows.status();
  return static_cast<int64_t>(std::count_if(
      rows->begin(), rows->end(), [](const json& r) { return r["isLowStock"].get<bool>(); }));
}

}  // namespace lumeno::items
