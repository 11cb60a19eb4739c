#pragma once

// Item stock on the service. Stock is a ledger: the item's opening stock (set once, at creation)
// plus one appended row per adjustment, so adjustments made at the same time from different
// devices all count and none overwrites another. Current stock, the low-stock mark, stock value
// and each movement's balance are derived from the ledger whenever they are read.
//
// An adjustment also logs an update of the item in the change log, and the copy of an item that
// devices pull carries its current stock as `currentStock` beside the opening stock it was
// created with (items/item_kind.h). A device's later copy never changes the stored opening stock.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/actor.h"
#include "storage/record_store.h"
#include "storage/stock_store.h"
#include "storage/sync_store.h"

namespace lumeno::items {

// Whether the item keeps a stock ledger (items do unless they say otherwise).
bool TracksStock(const nlohmann::json& item);
// The stock an item was created with (0 when it has none).
int64_t OpeningStock(const nlohmann::json& item);
// The low-stock rule: the item tracks stock, has a threshold, and its stock is at or below it.
bool IsLowStock(const nlohmann::json& item, int64_t current_stock);
// Current stock × purchase price, or × sale price without a purchase price.
int64_t StockValuePesewas(const nlohmann::json& item, int64_t current_stock);

// One adjustment as asked (items/item_routes.cc reads it): `quantity` a signed whole number other
// than 0 and at most StockService::kMaxQuantity either way, `notes` clean text of at most
// kMaxNotesLength characters, none when empty.
struct StockAdjustment {
  int64_t quantity = 0;
  std::optional<std::string> notes;
};

class StockService {
 public:
  static constexpr int64_t kMaxQuantity = 1'000'000'000;
  static constexpr std::size_t kMaxNotesLength = 500;

  StockService(storage::StockStore& store, storage::RecordStore& record_store,
               storage::SyncStore& sync_store, const Clock& clock)
      : store_(store), record_store_(record_store), sync_store_(sync_store), clock_(clock) {}

  // POST /items/:id/adjust-stock. A removal larger than the current stock is refused. Answers
  // the item's id, the movement's id and the new current stock.
  StatusOr<nlohmann::json> Adjust(const domain::Actor& actor, const std::string& item_id,
                                  const StockAdjustment& adjustment);
  // Rows of the stock summary: live items that track stock, by name.
  StatusOr<std::vector<nlohmann::json>> Summary(const domain::Actor& actor);
  StatusOr<int64_t> LowStockCount(const domain::Actor& actor);

 private:
  storage::StockStore& store_;
  storage::RecordStore& record_store_;
  storage::SyncStore& sync_store_;
  const Clock& clock_;
};

}  // namespace lumeno::items
