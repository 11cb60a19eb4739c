// GET, POST /tax-rates; GET, PUT, DELETE /tax-rates/:id. Every member reads the rates (the
// client's first synchronisation downloads them); changes need ManageTaxRates.

#include "tax/tax_rate_routes.h"

#include "domain/permissions.h"
#include "http/envelope.h"
#include "http/json_input.h"
#include "tax/tax_rate_json.h"

namespace lumeno::tax {
namespace {

using domain::Permission;

// Shared ending of the single-rate calls. `status` applies on success alone; a failed result takes
// its answer from its own status.
http::Response RateAnswer(const StatusOr<domain::TaxRate>& rate, int status = 200) {
  if (!rate.ok()) return http::Error(rate.status());
  return http::Ok(TaxRateJson(*rate), status);
}

// The list's filters; a parameter without a value is left out.
StatusOr<TaxRateFilter> ReadFilter(const http::Request& r) {
  // Both filters start unset, which is different from filtering on an empty type or on false.
  TaxRateFilter filter;
  if (const auto type = r.Query("taxType"); !type.empty()) {
    // An unknown type is refused here, so a misspelt filter gives an error and not an empty list.
    if (!domain::IsTaxType(type)) {
      return ValidationError("taxType must be one of VAT, NHIL, GETFund, CovidLevy, WHT");
    }
    filter.tax_type = std::string(type);
  }
  if (const auto active = r.Query("isActive"); !active.empty()) {
    if (active != "true" && active != "false") {
      return ValidationError("isActive must be true or false");
    }
    // The check above leaves two possible words, so a false here means the client asked for
    // inactive rates. Without that check, a typing error would read as false.
    filter.is_active = active == "true";
  }
  return filter;
}

}  // namespace

// The handlers keep references to the guard and the service, so both must live as long as the
// router. The company comes from the guard's actor, not from the request's path or body.
void AddTaxRateRoutes(http::Router& router, const auth::Guard& guard, TaxRateService& tax_rates) {
  router.Add("GET", "/api/v1/tax-rates", [&guard, &tax_rates](http::Request& r) {
    // No permission is named, so membership of the company is enough to read.
    auto actor = guard.Company(r, std::nullopt);
    if (!actor.ok()) return http::Error(actor.status());
    auto filter = ReadFilter(r);
    if (!filter.ok()) return http::Error(filter.status());
    auto rates = tax_rates.List(actor->company_id, *filter);
    if (!rates.ok()) return http::Error(rates.status());
    // Starting from an explicit array makes an empty list go out as [] and not as null.
    nlohmann::json out = nlohmann::json::array();
    for (const auto& rate : *rates) out.push_back(TaxRateJson(rate));
    return http::Ok(out);
  });

  router.Add("GET", "/api/v1/tax-rates/:id", [&guard, &tax_rates](http::Request& r) {
    auto actor = guard.Company(r, std::nullopt);
    if (!actor.ok()) return http::Error(actor.status());
    // The id is looked up together with the caller's company, and a miss comes back as the
    // service's not-found error.
    return RateAnswer(tax_rates.Get(actor->company_id, std::string(r.Param("id"))));
  });

  router.Add("POST", "/api/v1/tax-rates", [&guard, &tax_rates](http::Request& r) {
    auto actor = guard.Company(r, Permission::kManageTaxRates);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto input = ReadTaxRateInput(body);
    if (!input.ok()) return http::Error(input.status());
    // Create takes the whole actor, not just the company id, because the activity entry needs the
    // user too.
    return RateAnswer(tax_rates.Create(*actor, *input), 201);
  });

  router.Add("PUT", "/api/v1/tax-rates/:id", [&guard, &tax_rates](http::Request& r) {
    auto actor = guard.Company(r, Permission::kManageTaxRates);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto input = ReadTaxRateInput(body);
    if (!input.ok()) return http::Error(input.status());
    return RateAnswer(tax_rates.Update(*actor, std::string(r.Param("id")), *input));
  });

  router.Add("DELETE", "/api/v1/tax-rates/:id", [&guard, &tax_rates](http::Request& r) {
    auto actor = guard.Company(r, Permission::kManageTaxRates);
    if (!actor.ok()) return http::Error(actor.status());
    // The answer is the deactivated record itself, with `isActive` false, so the client can update
    // its copy without another read.
    return RateAnswer(tax_rates.Deactivate(*actor, std::string(r.Param("id"))));
  });
}

}  // namespace lumeno::tax
