#pragma once

// The tax rates of a company: listing, reading, creating, changing and deactivating (rates are
// never deleted: documents keep the rates they were taxed with, and the list keeps the history).
// Every change is recorded in the activity log. Permission checks happen before these calls.
// Thread-safe.

#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/company_service.h"
#include "domain/tax_rate.h"
#include "storage/store.h"

namespace lumeno::domain {

struct TaxRateFilter {
  std::optional<std::string> tax_type;
  std::optional<bool> is_active;
};

class TaxRateService {
 public:
  TaxRateService(storage::Store& store, const Clock& clock) : store_(store), clock_(clock) {}

  StatusOr<std::vector<TaxRate>> List(const std::string& company_id, const TaxRateFilter& filter);
  StatusOr<TaxRate> Get(const std::string& company_id, const std::string& id);
  StatusOr<TaxRate> Create(const Actor& actor, const TaxRateInput& input);
  StatusOr<TaxRate> Update(const Actor& actor, const std::string& id, const TaxRateInput& input);
  StatusOr<TaxRate> Deactivate(const Actor& actor, const std::string& id);

 private:
  StatusOr<TaxRate> Save(const Actor& actor, TaxRate rate, const char* action);

  storage::Store& store_;
  const Clock& clock_;
};

}  // namespace lumeno::domain
