/*
 * Turns a company's exchange rate requests into store calls, adding the checks, id, timestamps and
 * activity entry that the store is handed.
 */
#include "tax/exchange_rate_service.h"

#include "common/crypto.h"

namespace lumeno::tax {

StatusOr<std::vector<domain::ExchangeRate>> ExchangeRateService::List(
    const std::string& company_id) {
  return store_.ListExchangeRates(company_id);
}

StatusOr<domain::ExchangeRate> ExchangeRateService::Set(const domain::Actor& actor,
                                                        const domain::ExchangeRateInput& input) {
  domain::ExchangeRate rate;
  LUMENO_RETURN_IF_ERROR(domain::ApplyExchangeRateInput(input, &rate));
  rate.id = NewUuid();
  rate.company_id = actor.company_id;
  rate.created_at = rate.updated_at = clock_.Now();
  domain::ActivityEntry activity{
      NewUuid(),         actor.company_id,
      actor.user_id,     "",
      "ExchangeRateSet", rate.from_currency_code + " " + rate.effective_date,
      rate.created_at};
  // The rate and its activity entry go down in one call, and the caller gets the store's record,
  // not the local one.
  return store_.SetExchangeRate(rate, activity);
}

StatusOr<std::optional<domain::ExchangeRate>> ExchangeRateService::Effective(
    const std::string& company_id, const std::string& from, const std::string& to) {
  if (!domain::IsCurrencyCode(from) || !domain::IsCurrencyCode(to)) {
    return ValidationError("fromCurrencyCode and toCurrencyCode must be three-letter codes");
  }
  if (from == to) return ValidationError("The two currencies must differ");
  // Keeps the date part of the instant, so 2024-03-05T10:15:00Z becomes 2024-03-05. Taking it from
  // the service's clock keeps "today" the same for callers in other time zones.
  const std::string today = FormatInstant(clock_.Now()).substr(0, 10);
  return store_.FindEffectiveExchangeRate(company_id, from, to, today);
}

}  // namespace lumeno::tax
