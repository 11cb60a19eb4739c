/*
 * Validates exchange rates typed by a user and works out the gain or loss that a change of rate
 * causes. ApplyExchangeRateInput runs its checks, RateToMillionths among them, before it fills the
 * record; RealisedGainLoss filters its rates through IsUsableRate and leaves the arithmetic to
 * ExchangeGainLoss.
 */
#include "domain/exchange_rate.h"

#include <algorithm>
#include <cmath>

#include "domain/money.h"
#include "domain/validation.h"

namespace lumeno::domain {

bool IsCurrencyCode(std::string_view code) {
  if (code.size() != 3) return false;
  for (char c : code) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

namespace {

bool IsUsableRate(double rate) {
  // The last test drops rates that round to zero at four decimals, such as 0.00004.
  return std::isfinite(rate) && rate > 0 && rate <= kMaxExchangeRate &&
         RateTenThousandths(rate) > 0;
}

}  // namespace

StatusOr<int64_t> RateToMillionths(double rate) {
  if (!std::isfinite(rate) || rate <= 0 || rate > kMaxExchangeRate) {
    return ValidationError("rate must be a number above 0");
  }
  // Every conversion counts a rate in ten-thousandths, so a rate is kept to four decimals.
  const double scaled = rate * 1e4;
  const double whole = std::round(scaled);
  // A decimal rate is seldom exact in binary, so a small slack relative to its size is allowed:
  // 12.3456 passes and yields 12,345,600 millionths, while 1.23456 scales to 12345.6 and is
  // refused. The test for whole < 1 catches tiny rates such as 1e-11, which lie within the slack
  // of zero.
  if (std::fabs(scaled - whole) > 1e-6 * std::max(1.0, scaled) || whole < 1) {
    return ValidationError("rate may have at most four decimals");
  }
  return static_cast<int64_t>(whole) * 100;
}

double MillionthsToRate(int64_t millionths) { return static_cast<double>(millionths) / 1e6; }

Status ApplyExchangeRateInput(const ExchangeRateInput& input, ExchangeRate* rate) {
  if (!IsCurrencyCode(input.from_currency_code)) {
    return ValidationError("fromCurrencyCode must be a three-letter currency code");
  }
  if (input.from_currency_code == kHomeCurrency) {
    return ValidationError("fromCurrencyCode must be a currency other than GHS");
  }
  if (input.to_currency_code != kHomeCurrency) {
    return ValidationError("toCurrencyCode must be GHS");
  }
  auto millionths = RateToMillionths(input.rate);
  if (!millionths.ok()) return millionths.status();
  if (!IsDate(input.effective_date)) {
    return ValidationError("effectiveDate must be a date (YYYY-MM-DD)");
  }
  if (input.source && input.source->size() > 200) {
    return ValidationError("source must be at most 200 characters");
  }
  // Written only after the last check, so a refused input leaves the record untouched. The id,
  // company and timestamps are left to the caller.
  rate->from_currency_code = input.from_currency_code;
  rate->to_currency_code = input.to_currency_code;
  rate->rate_millionths = *millionths;
  rate->effective_date = input.effective_date;
  rate->source = input.source;
  return Status::Ok();
}

std::optional<int64_t> RealisedGainLoss(int64_t foreign_minor_units, double document_rate,
                                        double payment_rate, bool money_in) {
  // ExchangeGainLoss counts an unusable rate as zero, which would turn the whole payment into a
  // gain or loss, so such rates stop here.
  if (!IsUsableRate(document_rate) || !IsUsableRate(payment_rate)) return std::nullopt;
  const auto gain = ExchangeGainLoss(foreign_minor_units, payment_rate, document_rate);
  if (!gain) return std::nullopt;
  // For 10,000 minor units, a document rate of 12 and a payment rate of 12.5, the result is 5,000
  // pesewas when money comes in and -5,000 when it goes out.
  return money_in ? *gain : -*gain;
}

}  // namespace lumeno::domain
