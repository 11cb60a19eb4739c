#pragma once

// Storage by role: exchange rates (sql_store_exchange_rates.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <optional>
#include <string>
#include <vector>

#include "common/status.h"
#include "domain/exchange_rate.h"
#include "domain/records.h"

namespace lumeno::storage {

class ExchangeRateStore {
 public:
  virtual ~ExchangeRateStore() = default;

  // Exchange rates (sql_store_exchange_rates.cc), in the list's order: latest date first.
  virtual StatusOr<std::vector<domain::ExchangeRate>> ListExchangeRates(
      const std::string& company_id) = 0;
  // Inserts the rate or replaces the one of the same pair and day; answers the stored row.
  virtual StatusOr<domain::ExchangeRate> SetExchangeRate(const domain::ExchangeRate& rate,
                                                         const domain::ActivityEntry& activity) = 0;
  // The rate of the pair with the latest date on or before `on_date`.
  virtual StatusOr<std::optional<domain::ExchangeRate>> FindEffectiveExchangeRate(
      const std::string& company_id, const std::string& from, const std::string& to,
      const std::string& on_date) = 0;
};

}  // namespace lumeno::storage
