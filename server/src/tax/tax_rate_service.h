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
#include "domain/actor.h"
#include "domain/tax_rate.h"
#include "storage/tax_rate_store.h"

namespace lumeno::tax {

struct TaxRateFilter {
  std::optional<std::string> tax_type;
  std::optional<bool> is_active;
};

class TaxRateService {
 public:
  TaxRateService(storage::TaxRateStore& store, const Clock& clock) : store_(store), clock_(clock) {}

  StatusOr<std::vector<domain::TaxRate>> List(const std::string& company_id,
                                              const TaxRateFilter& filter);
  StatusOr<domain::TaxRate> Get(const std::string& company_id, const std::string& id);
  StatusOr<domain::TaxRate> Create(const domain::Actor& actor, const domain::TaxRateInput& input);
  StatusOr<domain::TaxRate> Update(const domain::Actor& actor, const std::string& id,
                                   const domain::TaxRateInput& input);
  StatusOr<domain::TaxRate> Deactivate(const domain::Actor& actor, const std::string& id);

 private:
  StatusOr<domain::TaxRate> Save(const domain::Actor& actor, domain::TaxRate rate,
                                 const char* action);

  storage::TaxRateStore& store_;
  const Clock& clock_;
};

}  // namespace lumeno::tax
