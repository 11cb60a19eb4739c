// GET, POST /exchange-rates; GET /exchange-rates/effective; GET /reports/currency-gain-loss.
// Every member may ask the effective rate (document and expense forms fill their rate from it).

#include "domain/permissions.h"
#include "domain/validation.h"
#include "http/envelope.h"
#include "http/handlers/routes.h"
#include "http/handlers/tax_authority_json.h"
#include "http/json_input.h"

namespace lumeno::http {
namespace {

using domain::Permission;
using nlohmann::json;

// Rates are held as whole millionths, and MillionthsToRate turns them back into the form clients
// send and read. A rate without a source carries an explicit null, so the key is present either
// way.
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

// Reads the body of a new rate in two steps: the text fields through JsonFields, then the number
// through ReadNumber, which has a status of its own. With both a missing fromCurrencyCode and a
// bad rate, the missing field is the one reported. toCurrencyCode falls back to the home currency.
StatusOr<domain::ExchangeRateInput> ReadRateInput(const json& body) {
  JsonFields f(body);
  domain::ExchangeRateInput in;
  in.from_currency_code = f.RequiredString("fromCurrencyCode");
  in.to_currency_code = f.String("toCurrencyCode").value_or(domain::kHomeCurrency);
  in.effective_date = f.RequiredString("effectiveDate");
  if (auto source = f.String("source")) {
    std::string trimmed = domain::Trim(*source);
    // A source made only of blanks counts as not given: "  " trims to nothing and in.source stays
    // unset.
    if (!trimmed.empty()) in.source = trimmed;
  }
  LUMENO_RETURN_IF_ERROR(f.status());
  auto rate = ReadNumber(body, "rate");
  if (!rate.ok()) return rate.status();
  in.rate = *rate;
  return in;
}

// The entry's id is the payment's and not the invoice's, so an invoice paid in parts can appear
// more than once. The foreign amount is in minor units of currencyCode while gains and losses are
// in pesewas, so the two must not be added together.
json GainLossJson(const sync::GainLossReport& report) {
  json entries = json::array();
  for (const auto& e : report.entries) {
    entries.push_back({{"id", e.payment_id},
                       {"date", e.date},
                       {"partyName", e.party_name},
                       {"invoiceNumber", e.invoice_number},
                       {"currencyCode", e.currency_code},
                       {"foreignAmountMinorUnits", e.foreign_amount_minor_units},
                       {"invoiceRate", e.invoice_rate},
                       {"paymentRate", e.payment_rate},
                       {"gainLossPesewas", e.gain_loss_pesewas}});
  }
  return {{"entries", entries},
          {"totalGainPesewas", report.total_gain_pesewas},
          {"totalLossPesewas", report.total_loss_pesewas},
          {"netGainLossPesewas", report.net_gain_loss_pesewas}};
}

}  // namespace

void RegisterExchangeRateRoutes(Router& router, const Services& s) {
  router.Add("GET", "/api/v1/exchange-rates", [&s](Request& r) {
    auto actor = s.guard.Company(r, Permission::kViewCompanySettings);
    if (!actor.ok()) return Error(actor.status());
    auto rates = s.exchange_rates.List(actor->company_id);
    if (!rates.ok()) return Error(rates.status());
    json out = json::array();
    for (const auto& rate : *rates) out.push_back(RateJson(rate));
    return Ok(out);
  });

  router.Add("POST", "/api/v1/exchange-rates", [&s](Request& r) {
    auto actor = s.guard.Company(r, Permission::kEditCompanySettings);
    if (!actor.ok()) return Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto input = ReadRateInput(body);
    if (!input.ok()) return Error(input.status());
    auto saved = s.exchange_rates.Set(*actor, *input);
    if (!saved.ok()) return Error(saved.status());
    // Answers the rate as Set returned it and not the input, so the client also learns its id and
    // its times.
    return Ok(RateJson(*saved), 201);
  });

  // No rate in force is an answer, not a failure: data is null.
  router.Add("GET", "/api/v1/exchange-rates/effective", [&s](Request& r) {
    // nullopt asks for no permission from this handler: the caller still needs a valid token and
    // membership of the company, plus whatever the route's row may ask.
    auto actor = s.guard.Company(r, std::nullopt);
    if (!actor.ok()) return Error(actor.status());
    auto rate =
        s.exchange_rates.Effective(actor->company_id, std::string(r.Query("fromCurrencyCode")),
                                   std::string(r.Query("toCurrencyCode")));
    if (!rate.ok()) return Error(rate.status());
    // The result has two layers. A failed status is an error, handled above; a good status around
    // an empty optional means that no rate was found. Both must be ruled out before (*rate)-> is
    // used below.
    if (!rate->has_value()) return Ok(nullptr);
    return Ok(json{{"rate", domain::MillionthsToRate((*rate)->rate_millionths)},
                   {"effectiveDate", (*rate)->effective_date},
                   {"fromCurrencyCode", (*rate)->from_currency_code},
                   {"toCurrencyCode", (*rate)->to_currency_code}});
  });

  router.Add("GET", "/api/v1/reports/currency-gain-loss", [&s](Request& r) {
    auto actor = s.guard.Company(r, Permission::kViewReports);
    if (!actor.ok()) return Error(actor.status());
    // Both dates go to Build as text, unparsed, so a problem with them can surface only through
    // the report's status.
    auto report = s.gain_loss.Build(actor->company_id, std::string(r.Query("fromDate")),
                                    std::string(r.Query("toDate")));
    if (!report.ok()) return Error(report.status());
    return Ok(GainLossJson(*report));
  });
}

}  // namespace lumeno::http
