#pragma once

// Exchange rates from a foreign currency to GHS and the realised gain or loss of a payment made
// at another rate than its document's. Plain data and pure functions: no JSON, no SQL.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/status.h"

namespace lumeno::domain {

inline constexpr const char kHomeCurrency[] = "GHS";

// A rate is held in millionths of a cedi per foreign unit. Rates have at most four decimals (every
// conversion counts them in ten-thousandths, domain/money.h), so what is stored is exactly what
// was typed; rows stored with more decimals are still read and convert at four.
struct ExchangeRate {
  std::string id;
  std::string company_id;
  std::string from_currency_code;
  std::string to_currency_code;
  int64_t rate_millionths = 0;
  std::string effective_date;  // YYYY-MM-DD
  std::optional<std::string> source;
  TimePoint created_at;
  TimePoint updated_at;
};

struct ExchangeRateInput {
  std::string from_currency_code;
  std::string to_currency_code;
  double rate = 0;
  std::string effective_date;
  std::optional<std::string> source;
};

// Three capital letters (ISO 4217).
bool IsCurrencyCode(std::string_view code);

// Checks `input` and copies it onto `rate`: a foreign currency to GHS, a rate above 0.
Status ApplyExchangeRateInput(const ExchangeRateInput& input, ExchangeRate* rate);

// A rate as millionths when it is finite, above 0, at most kMaxExchangeRate and has at most four
// decimals.
inline constexpr double kMaxExchangeRate = 1e6;
StatusOr<int64_t> RateToMillionths(double rate);
double MillionthsToRate(int64_t millionths);

// What a payment of `foreign_minor_units` at `payment_rate` gained against its document's
// `document_rate` (both GHS per foreign unit), in pesewas: round(F x (payment rate - document
// rate)) with the rates at four decimals, as every payment records it (domain::ExchangeGainLoss).
// Money received ("In") at a higher rate is a gain; money paid out at a higher
// rate is a loss. nullopt when a rate is not a usable rate or the figure is out of range.
std::optional<int64_t> RealisedGainLoss(int64_t foreign_minor_units, double document_rate,
                                        double payment_rate, bool money_in);

}  // namespace lumeno::domain
