#pragma once

// The item kind (items/stock_service.h has the stock ledger).
//
// In sync (ItemRules): an item's pharmacy details travel as a whole (sync/entities.h): a change
// that carries none of them keeps the stored ones; the opening stock is set once, at creation (a
// device's copy may carry its current stock there); a pulled item carries its current stock in
// `currentStock` beside it.
//
// On the entity endpoints (ItemRecords): every item answered carries its current stock and the
// low-stock mark, a single item also its recent stock movements (newest first); a save changes
// the pharmacy details only when it carries some of them (the form shows them only for pharmacy
// companies). Thread-safe.

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "records/kind_behaviour.h"
#include "storage/stock_store.h"
#include "sync/kind_rules.h"

namespace lumeno::items {

class ItemRules : public sync::KindRules {
 public:
  explicit ItemRules(storage::StockStore& stock) : stock_(stock) {}

  std::string_view entity_type() const override { return "item"; }
  Status Complete(const nlohmann::json& payload, nlohmann::json& item) const override;
  void KeepStored(const std::optional<storage::SyncRecord>& existing,
                  nlohmann::json& item) const override;
  Status AddToPulled(const domain::Actor& actor,
                     const std::vector<storage::SyncLogEntry*>& changes) const override;

 private:
  storage::StockStore& stock_;
};

class ItemRecords : public records::KindBehaviour {
 public:
  static constexpr std::size_t kRecentMovements = 50;

  explicit ItemRecords(storage::StockStore& stock) : stock_(stock) {}

  std::string_view entity_type() const override { return "item"; }
  std::string_view noun() const override { return "Item"; }
  bool UpdateSets(std::string_view field, const nlohmann::json& body) const override;
  Status AddFigures(const domain::Actor& actor, std::vector<nlohmann::json>& items) const override;
  Status AddDetails(const domain::Actor& actor, nlohmann::json& item) const override;

 private:
  storage::StockStore& stock_;
};

}  // namespace lumeno::items
