/*
 * Stands between callers and the store for a company's exchange rates: input is checked here, and
 * the store's result is returned unchanged. Set takes the company from the actor, not from the
 * input, and hands the rate and its activity entry to the store in a single call.
 */
#include "domain/exchange_rate_service.h"

#include "common/crypto.h"

namespace lumeno::domain {

StatusOr<std::vector<ExchangeRate>> ExchangeRateService::List(const std::string& company_id) {
  return store_.ListExchangeRates(company_id);
}

StatusOr<ExchangeRate> ExchangeRateService::Set(const Actor& actor,
                                                const ExchangeRateInput& input) {
  ExchangeRate rate;
  LUMENO_RETURN_IF_ERROR(ApplyExchangeRateInput(input, &rate));
  rate.id = NewUuid();
  rate.company_id = actor.company_id;
  // One clock reading serves both timestamps and the activity entry, so the three agree exactly.
  rate.created_at = rate.updated_at = clock_.Now();
  ActivityEntry activity{NewUuid(),         actor.company_id,
                         actor.user_id,     "",
                         "ExchangeRateSet", rate.from_currency_code + " " + rate.effective_date,
                         rate.created_at};
  return store_.SetExchangeRate(rate, activity);
}

StatusOr<std::optional<ExchangeRate>> ExchangeRateService::Effective(const std::string& company_id,
                                                                     const std::string& from,
                                                                     const std::string& to) {
  if (!IsCurrencyCode(from) || !IsCurrencyCode(to)) {
    return ValidationError("fromCurrencyCode and toCurrencyCode must be three-letter codes");
  }
  // Either currency may be the foreign one here, whereas Set accepts only rates to the home
  // currency.
  if (from == to) return ValidationError("The two currencies must differ");
  // The first ten characters of the formatted instant are its date part.
  const std::string today = FormatInstant(clock_.Now()).substr(0, 10);
  return store_.FindEffectiveExchangeRate(company_id, from, to, today);
}

}  // namespace lumeno::domain
