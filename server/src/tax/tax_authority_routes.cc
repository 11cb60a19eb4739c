// POST /gra/validate-tin and GET /gra/vat-return, both needing ManageGraIntegration.

#include "tax/tax_authority_routes.h"

#include "domain/permissions.h"
#include "http/envelope.h"
#include "http/json_input.h"

namespace lumeno::tax {
namespace {

using domain::Permission;
using nlohmann::json;

// The name and date keys are added just when they are set. A malformed number, or one judged on
// its form alone, therefore gives an object with `tin` and `isValid` and nothing else.
json TinJson(const TinValidation& v) {
  json out = {{"tin", v.tin}, {"isValid", v.is_valid}};
  if (v.business_name) out["businessName"] = *v.business_name;
  if (v.registration_date) out["registrationDate"] = *v.registration_date;
  return out;
}

json VatReturnJson(const domain::VatReturn& v) {
  return {{"periodStart", v.period_start},
          {"periodEnd", v.period_end},
          {"outputVatPesewas", v.output_vat_pesewas},
          {"inputVatPesewas", v.input_vat_pesewas},
          {"netVatPesewas", v.net_vat_pesewas},
          {"nhilPesewas", v.nhil_pesewas},
          {"getfundPesewas", v.getfund_pesewas},
          {"covidLevyPesewas", v.covid_levy_pesewas}};
}

}  // namespace

// The handlers capture the guard and both services by reference, so these must outlive the router.
void AddTaxAuthorityRoutes(http::Router& router, const auth::Guard& guard, TinService& tin,
                           VatReturnReport& vat_returns) {
  router.Add("POST", "/api/v1/gra/validate-tin", [&guard, &tin](http::Request& r) {
    auto actor = guard.Company(r, Permission::kManageGraIntegration);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    http::JsonFields f(body);
    const std::string number = f.RequiredString("tin");
    // The field reader keeps its error in its status, so `number` may be used only after this
    // check.
    if (!f.status().ok()) return http::Error(f.status());
    auto answer = tin.Validate(number);
    if (!answer.ok()) return http::Error(answer.status());
    // A number found invalid is still a successful answer, with `isValid` false. The error path is
    // for unusable input and failed lookups.
    return http::Ok(TinJson(*answer));
  });

  router.Add("GET", "/api/v1/gra/vat-return", [&guard, &vat_returns](http::Request& r) {
    auto actor = guard.Company(r, Permission::kManageGraIntegration);
    if (!actor.ok()) return http::Error(actor.status());
    // The dates go on as received, because Build checks their form and order itself.
    auto figures = vat_returns.Build(actor->company_id, std::string(r.Query("startDate")),
                                     std::string(r.Query("endDate")));
    if (!figures.ok()) return http::Error(figures.status());
    return http::Ok(VatReturnJson(*figures));
  });
}

}  // namespace lumeno::tax
