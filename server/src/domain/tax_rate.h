#pragma once

// A levy rate of a company, effective-dated, and the checks every stored rate passes. Plain data
// and pure functions: no JSON, no SQL.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/status.h"

namespace lumeno::domain {

// "VAT", "NHIL", "GETFund", "CovidLevy", "WHT".
bool IsTaxType(std::string_view type);

// The rate is held in hundredths of a percent (15 % is 1500), the precision of the levy
// arithmetic, so what is stored is exactly what documents are taxed with.
struct TaxRate {
  std::string id;
  std::string company_id;
  std::string name;
  std::string tax_type;
  int64_t rate_hundredths = 0;
  std::string effective_from;               // YYYY-MM-DD
  std::optional<std::string> effective_to;  // YYYY-MM-DD, the last day in force
  bool is_active = true;
  TimePoint created_at;
  TimePoint updated_at;
};

// What a caller may set on a rate; `rate` is the percentage as typed (15, 2.5).
struct TaxRateInput {
  std::string name;
  std::string tax_type;
  double rate = 0;
  std::string effective_from;
  std::optional<std::string> effective_to;
  std::optional<bool> is_active;  // absent: active on creation, unchanged on update
};

// Checks `input` and copies it onto `rate`; on a failure `rate` is unchanged and the Status
// names what is wrong.
Status ApplyTaxRateInput(const TaxRateInput& input, TaxRate* rate);

// A percentage as hundredths of a percent, when it is finite, at least 0, at most
// kMaxRatePercent and has at most two decimals.
inline constexpr double kMaxRatePercent = 1000;
StatusOr<int64_t> RateToHundredths(double percent);

// The rates in force in Ghana that every new company starts with. Effective-dated so that the
// latest active row of each type is today's law: VAT 15 % (Act 1087, from 1 January 2023),
// NHIL and GETFund 2.5 % each, and the COVID-19 Health Recovery Levy at 1 % (Act 1068, from
// 1 May 2021) until 31 December 2025 and 0 % from 1 January 2026, when the VAT Act 2025
// (Act 1151) abolished it.
std::vector<TaxRate> GhanaStartingRates(const std::string& company_id, TimePoint now);

}  // namespace lumeno::domain
