#pragma once

// Storage by role: the items' stock ledger (sql_store_stock.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/status.h"
#include "storage/sync_store.h"

namespace lumeno::storage {

class StockStore {
 public:
  virtual ~StockStore() = default;

  // The stock ledger (sql_store_stock.cc): the sum of each item's rows that has any, and one
  // item's rows in the order they were written.
  virtual StatusOr<std::map<std::string, int64_t>> StockAdjustments(
      const std::string& company_id) = 0;
  virtual StatusOr<std::vector<StockMovement>> ListStockMovements(const std::string& company_id,
                                                                  const std::string& item_id) = 0;
};

}  // namespace lumeno::storage
