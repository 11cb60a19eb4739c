// GET, POST /exchange-rates; GET /exchange-rates/effective.
// Every member may ask the effective rate (document and expense forms fill their rate from it).

#include "tax/exchange_rate_routes.h"

#include "domain/permissions.h"
#include "domain/validation.h"
#include "http/envelope.h"
#include "http/json_input.h"
#include "tax/tax_numbers.h"

namespace lumeno::tax {
namespace {

using domain::Permission;
using nlohmann::json;

// Shared by the list and the create, so both answer a rate in the same shape. The rate is held as
// an integer count of millionths and converted only here, on the way out; a rate without a source
// still carries the key, as null.
json RateJson(const domain::ExchangeRate& r) {
  return {{"id", r.id},
          {"fromCurrencyCode", r.from_currency_code},
          {"toCurrencyCode", r.to_currency_code},
          {"rate", domain::MillionthsToRate(r.rate_millionths)},
          {"effectiveDate", r.effective_date},
          {"source", r.source ? json(*r.source) : json(nullptr)},
          {"createdAt", FormatInstant(r.created_at)},
          {"updatedAt", FormatInstant(r.updated_at)}};
}

// Field errors gather in `f` instead of returning one by one, so nothing read through it may be
// relied on until its status has been checked.
StatusOr<domain::ExchangeRateInput> ReadRateInput(const json& body) {
  http::JsonFields f(body);
  domain::ExchangeRateInput in;
  in.from_currency_code = f.RequiredString("fromCurrencyCode");
  // A request that names no target currency is taken as a rate into the home currency.
  in.to_currency_code = f.String("toCurrencyCode").value_or(domain::kHomeCurrency);
  in.effective_date = f.RequiredString("effectiveDate");
  if (auto source = f.String("source")) {
    std::string trimmed = domain::Trim(*source);
    // A source of blanks only, such as "  ", trims to nothing and is left unset, the same as an
    // absent one.
    if (!trimmed.empty()) in.source = trimmed;
  }
  LUMENO_RETURN_IF_ERROR(f.status());
  // Read from the body directly, not through `f`, so its failure needs a check of its own; a bad
  // text field is reported ahead of a bad rate.
  auto rate = ReadNumber(body, "rate");
  if (!rate.ok()) return rate.status();
  in.rate = *rate;
  return in;
}

}  // namespace

void AddExchangeRateRoutes(http::Router& router, const auth::Guard& guard,
                           ExchangeRateService& exchange_rates) {
  router.Add("GET", "/api/v1/exchange-rates", [&guard, &exchange_rates](http::Request& r) {
    auto actor = guard.Company(r, Permission::kViewCompanySettings);
    if (!actor.ok()) return http::Error(actor.status());
    auto rates = exchange_rates.List(actor->company_id);
    if (!rates.ok()) return http::Error(rates.status());
    // Starts as an array because a default json value is null: a company without rates answers [].
    json out = json::array();
    for (const auto& rate : *rates) out.push_back(RateJson(rate));
    return http::Ok(out);
  });

  router.Add("POST", "/api/v1/exchange-rates", [&guard, &exchange_rates](http::Request& r) {
    auto actor = guard.Company(r, Permission::kEditCompanySettings);
    if (!actor.ok()) return http::Error(actor.status());
    // Parsed after the permission check, so a caller without the right is refused whatever the
    // body holds.
    LUMENO_PARSE_BODY(body, r);
    auto input = ReadRateInput(body);
    if (!input.ok()) return http::Error(input.status());
    auto saved = exchange_rates.Set(*actor, *input);
    if (!saved.ok()) return http::Error(saved.status());
    // Answers from what the service returned, not from the input, since the id and both timestamps
    // exist only there.
    return http::Ok(RateJson(*saved), 201);
  });

  // No rate in force is an answer, not a failure: data is null.
  router.Add(
      "GET", "/api/v1/exchange-rates/effective", [&guard, &exchange_rates](http::Request& r) {
        auto actor = guard.Company(r, std::nullopt);
        if (!actor.ok()) return http::Error(actor.status());
        // Both codes go on as the query gives them; the home currency default of the POST is not
        // applied here.
        auto rate =
            exchange_rates.Effective(actor->company_id, std::string(r.Query("fromCurrencyCode")),
                                     std::string(r.Query("toCurrencyCode")));
        if (!rate.ok()) return http::Error(rate.status());
        // Two layers to unwrap: the status says whether the lookup worked, the optional inside
        // whether it found a rate, so `(*rate)->` is valid only after both checks.
        if (!rate->has_value()) return http::Ok(nullptr);
        return http::Ok(json{{"rate", domain::MillionthsToRate((*rate)->rate_millionths)},
                             {"effectiveDate", (*rate)->effective_date},
                             {"fromCurrencyCode", (*rate)->from_currency_code},
                             {"toCurrencyCode", (*rate)->to_currency_code}});
      });
}

}  // namespace lumeno::tax
