/*
 * Supplies what items add to the shared sync and record code: it merges incoming pharmacy details
 * and opening stock with the stored ones, and puts stock figures on outgoing items. Current stock
 * is derived at each read as the opening stock plus the sum of the item's movements. Both classes
 * keep only a reference to the stock store, which must outlive them.
 */
#include "items/item_kind.h"

#include <algorithm>

#include "items/stock_service.h"
#include "sync/entities.h"

namespace lumeno::items {

using nlohmann::json;

Status ItemRules::Complete(const json& payload, json& item) const {
  // A payload with no pharmacy field leaves `item` as it is; KeepStored then covers that case.
  if (!sync::CarriesPharmacyFields(payload)) return Status::Ok();
  auto pharmacy = sync::CompletePharmacyFields(payload);
  if (!pharmacy.ok()) return pharmacy.status();
  item.update(*pharmacy);
  return Status::Ok();
}

void ItemRules::KeepStored(const std::optional<storage::SyncRecord>& existing, json& item) const {
  // For a new item this is an empty object, so the pharmacy step below needs no separate branch.
  const json stored = existing ? json::parse(existing->payload) : json::object();
  // Opening stock is set once, at creation; a device's copy may carry its current stock there.
  if (existing) item["openingStock"] = stored.value("openingStock", json(0));
  if (!sync::CarriesPharmacyFields(item)) sync::KeepPharmacyFields(stored, item);
}

// False only for a pharmacy field when the body carries none of them. One such field in the body
// is enough for all of them to be set.
bool ItemRecords::UpdateSets(std::string_view field, const json& body) const {
  return !sync::IsPharmacyField(field) || sync::CarriesPharmacyFields(body);
}

Status ItemRecords::AddFigures(const domain::Actor& actor, std::vector<json>& items) const {
  if (items.empty()) return Status::Ok();
  // One query covers the whole company, and each item is then a map lookup. An item absent from
  // the map has no movements: opening stock 10 with a sum of -3 gives 7, with no entry 10.
  auto sums = stock_.StockAdjustments(actor.company_id);
  if (!sums.ok()) return sums.status();
  for (auto& item : items) {
    const auto it = sums->find(item.value("id", ""));
    const int64_t current = OpeningStock(item) + (it == sums->end() ? 0 : it->second);
    item["currentStock"] = current;
    item["isLowStock"] = IsLowStock(item, current);
  }
  return Status::Ok();
}

Status ItemRecords::AddDetails(const domain::Actor& actor, json& item) const {
  auto rows = stock_.ListStockMovements(actor.company_id, item.value("id", ""));
  if (!rows.ok()) return rows.status();
  json movements = json::array();
  // Relies on rows coming oldest first. From an opening stock of 10, movements of 5 and -3 give
  // balances 15 and 12. All rows must be added up, even though only the last kRecentMovements are
  // sent.
  int64_t balance = OpeningStock(item);
  for (const auto& m : *rows) {
    balance += m.quantity;
    json entry = {{"id", m.id},
                  {"createdAt", FormatInstant(m.created_at)},
                  {"movementType", m.movement_type},
                  {"quantity", m.quantity},
                  {"balanceAfter", balance}};
    if (m.notes) entry["notes"] = *m.notes;
    movements.push_back(std::move(entry));
  }
  // Newest first, the most recent only.
  json recent = json::array();
  for (auto it = movements.rbegin(); it != movements.rend() && recent.size() < kRecentMovements;
       ++it) {
    recent.push_back(*it);
  }
  item["recentStockMovements"] = std::move(recent);
  return Status::Ok();
}

Status ItemRules::AddToPulled(const domain::Actor& actor,
                              const std::vector<storage::SyncLogEntry*>& changes) const {
  const bool any_item = std::any_of(changes.begin(), changes.end(),
                                    [](const storage::SyncLogEntry* c) { return c->payload; });
  // Entries without a payload have nothing to extend, so a batch of only those skips the stock
  // query.
  if (!any_item) return Status::Ok();
  auto sums = stock_.StockAdjustments(actor.company_id);
  if (!sums.ok()) return sums.status();
  for (storage::SyncLogEntry* change : changes) {
    if (!change->payload) continue;
    const auto it = sums->find(change->entity_id);
    json item = json::parse(*change->payload);
    item["currentStock"] = OpeningStock(item) + (it == sums->end() ? 0 : it->second);
    // Writes through the caller's pointer, so only this outgoing log entry gets the figure.
    change->payload = item.dump();
  }
  return Status::Ok();
}

}  // namespace lumeno::items
