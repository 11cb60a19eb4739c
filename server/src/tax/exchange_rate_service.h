#pragma once

// A company's exchange rates: the list, setting the rate of a day, and the rate in force today.
// Permission checks happen before these calls. Thread-safe.

#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/actor.h"
#include "domain/exchange_rate.h"
#include "storage/exchange_rate_store.h"

namespace lumeno::tax {

class ExchangeRateService {
 public:
  ExchangeRateService(storage::ExchangeRateStore& store, const Clock& clock)
      : store_(store), clock_(clock) {}

  StatusOr<std::vector<domain::ExchangeRate>> List(const std::string& company_id);
  // Setting the rate of a pair for a day it already has replaces that day's rate.
  StatusOr<domain::ExchangeRate> Set(const domain::Actor& actor,
                                     const domain::ExchangeRateInput& input);
  // The rate of the pair with the latest date on or before today (UTC); none when no rate has
  // started yet.
  StatusOr<std::optional<domain::ExchangeRate>> Effective(const std::string& company_id,
                                                          const std::string& from,
                                                          const std::string& to);

 private:
  storage::ExchangeRateStore& store_;
  const Clock& clock_;
};

}  // namespace lumeno::tax
