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

StatusOr<int64_t> RateToMillionths(double rate) {
  if (!std::isfinite(rate) || rate <= 0 || rate > kMaxExchangeRate) {
    return ValidationError("rate must be a number above 0");
  }
  const double scaled = rate * 1e6;
  const double whole = std::round(scaled);
  if (std::fabs(scaled - whole) > 1e-6 * std::max(1.0, scaled) || whole < 1) {
    return ValidationError("rate may have at most six decimals");
  }
  return static_cast<int64_t>(whole);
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
  rate->from_currency_code = input.from_currency_code;
  rate->to_currency_code = input.to_currency_code;
  rate->rate_millionths = *millionths;
  rate->effective_date = input.effective_date;
  rate->source = input.source;
  return Status::Ok();
}

std::optional<int64_t> RealisedGainLoss(int64_t foreign_minor_units, double document_rate,
                                        double payment_rate, bool money_in) {
  auto document = RateToMillionths(document_rate);
  auto payment = RateToMillionths(payment_rate);
  if (!document.ok() || !payment.ok()) return std::nullopt;
  const Int128 difference = static_cast<Int128>(*payment - *document);
  auto gain = RoundDiv(static_cast<Int128>(foreign_minor_units) * difference, 1000000);
  if (!gain) return std::nullopt;
  return money_in ? *gain : -*gain;
}

}  // namespace lumeno::domain
