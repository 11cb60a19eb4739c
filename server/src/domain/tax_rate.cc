/*
 * Checks a typed tax rate, converts its percentage to whole hundredths and supplies the rows a
 * company starts with. ApplyTaxRateInput runs each check in turn, with RateToHundredths handling
 * the number, and the first failure decides the message returned. GhanaStartingRates bypasses
 * those checks and builds its rows from a fixed table.
 */
#include "domain/tax_rate.h"

#include <cmath>

#include "common/crypto.h"
#include "domain/validation.h"

namespace lumeno::domain {

bool IsTaxType(std::string_view type) {
  for (std::string_view t : {"VAT", "NHIL", "GETFund", "CovidLevy", "WHT"}) {
    if (type == t) return true;
  }
  return false;
}

StatusOr<int64_t> RateToHundredths(double percent) {
  // The finite test has to be explicit: NaN compares false with everything, so it would pass both
  // range checks and reach the cast.
  if (!std::isfinite(percent) || percent < 0) {
    return ValidationError("Rate must be a valid positive number");
  }
  if (percent > kMaxRatePercent) return ValidationError("Rate must be at most 1000");
  // 2.5 becomes 250 and is accepted; 2.555 becomes about 255.5, half a unit from a whole number,
  // and is refused.
  const double scaled = percent * 100;
  const double whole = std::round(scaled);
  // A typed 2.53 is 252.99999999999997 hundredths in binary; anything further off has more
  // than two decimals, which the levy arithmetic would silently round away.
  if (std::fabs(scaled - whole) > 1e-6) {
    return ValidationError("Rate can have at most two decimal places");
  }
  return static_cast<int64_t>(whole);
}

Status ApplyTaxRateInput(const TaxRateInput& input, TaxRate* rate) {
  const std::string name = Trim(input.name);
  if (name.empty()) return ValidationError("Name is required");
  // The limit counts bytes, so a name with accented letters reaches it before 200 characters.
  if (name.size() > 200 || !IsCleanText(name)) {
    return ValidationError("Name is too long or holds invalid characters");
  }
  if (!IsTaxType(input.tax_type)) {
    return ValidationError("taxType must be one of VAT, NHIL, GETFund, CovidLevy, WHT");
  }
  auto hundredths = RateToHundredths(input.rate);
  if (!hundredths.ok()) return hundredths.status();
  if (!IsDate(input.effective_from)) {
    return ValidationError("effectiveFrom must be a date (YYYY-MM-DD)");
  }
  if (input.effective_to) {
    if (!IsDate(*input.effective_to)) {
      return ValidationError("effectiveTo must be a date (YYYY-MM-DD)");
    }
    // YYYY-MM-DD texts order like the dates they name.
    if (*input.effective_to < input.effective_from) {
      return ValidationError("Effective To cannot be before Effective From");
    }
  }
  // Writing starts only after the last check has passed, which keeps a refused input from leaving
  // the caller's rate half changed. The id, company and timestamps are not touched here.
  rate->name = name;
  rate->tax_type = input.tax_type;
  rate->rate_hundredths = *hundredths;
  rate->effective_from = input.effective_from;
  rate->effective_to = input.effective_to;
  if (input.is_active) rate->is_active = *input.is_active;
  return Status::Ok();
}

std::vector<TaxRate> GhanaStartingRates(const std::string& company_id, TimePoint now) {
  struct Seed {
    const char* name;
    const char* type;
    int64_t hundredths;
    const char* from;
    std::optional<std::string> to;
  };
  // The two CovidLevy rows meet without a gap or overlap: one ends on 2025-12-31 and the next
  // starts the day after.
  static const Seed kSeeds[] = {
      {"Standard VAT", "VAT", 1500, "2023-01-01", std::nullopt},
      {"NHIL", "NHIL", 250, "2023-01-01", std::nullopt},
      {"GETFund Levy", "GETFund", 250, "2023-01-01", std::nullopt},
      {"COVID-19 Health Recovery Levy", "CovidLevy", 100, "2021-05-01", "2025-12-31"},
      {"COVID-19 Health Recovery Levy (abolished)", "CovidLevy", 0, "2026-01-01", std::nullopt},
  };
  std::vector<TaxRate> out;
  for (const auto& s : kSeeds) {
    // The values are matched to TaxRate's fields by position, so reordering that struct's string
    // fields would still compile but mix them up.
    out.push_back(
        {NewUuid(), company_id, s.name, s.type, s.hundredths, s.from, s.to, true, now, now});
  }
  return out;
}

}  // namespace lumeno::domain
