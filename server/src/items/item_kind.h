#pragma once

// The item kind: what items add to the entity endpoints and to sync. Every item answered carries
// its current stock and the low-stock mark, a single item also its recent stock movements (newest
// first); a pulled item carries its current stock in `currentStock` (items/stock_service.h has
// the ledger). Thread-safe.

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "records/kind_behaviour.h"
#include "storage/store.h"
#include "sync/kind_rules.h"

namespace lumeno::items {

class ItemKind : public records::KindBehaviour, public sync::KindRules {
 public:
  static constexpr std::size_t kRecentMovements = 50;

  explicit ItemKind(storage::StockStore& store) : store_(store) {}

  std::string_view entity_type() const override { return "item"; }
  Status AddFigures(const domain::Actor& actor, std::vector<nlohmann::json>& items) const override;
  Status AddDetails(const domain::Actor& actor, nlohmann::json& item) const override;
  Status AddToPulled(const domain::Actor& actor,
                     const std::vector<storage::SyncLogEntry*>& changes) const override;

 private:
  storage::StockStore& store_;
};

}  // namespace lumeno::items
