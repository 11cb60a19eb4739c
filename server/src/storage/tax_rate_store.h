#pragma once

// Storage by role: tax rates of a company (sql_store_tax_rates.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <optional>
#include <string>
#include <vector>

#include "common/status.h"
#include "domain/records.h"
#include "domain/tax_rate.h"

namespace lumeno::storage {

class TaxRateStore {
 public:
  virtual ~TaxRateStore() = default;

  // Tax rates of a company. The list is ordered by effective_from (latest first), then name;
  // each filter applies when given.
  virtual StatusOr<std::vector<domain::TaxRate>> ListTaxRates(
      const std::string& company_id, const std::optional<std::string>& tax_type,
      const std::optional<bool>& is_active) = 0;
  virtual StatusOr<std::optional<domain::TaxRate>> FindTaxRate(const std::string& company_id,
                                                               const std::string& id) = 0;
  virtual Status CreateTaxRate(const domain::TaxRate& rate,
                               const domain::ActivityEntry& activity) = 0;
  // Replaces the stored rate with the same company and id, with `activity`; NOT_FOUND when
  // there is none.
  virtual Status UpdateTaxRate(const domain::TaxRate& rate,
                               const domain::ActivityEntry& activity) = 0;
};

}  // namespace lumeno::storage
