// GET, POST /withholding-tax/configurations; DELETE /withholding-tax/configurations/:id;
// GET, POST /withholding-tax/certificates; GET /withholding-tax/report. All need
// ManageWithholdingTax.

#include "tax/withholding_routes.h"

#include "domain/permissions.h"
#include "http/envelope.h"
#include "http/json_input.h"
#include "tax/tax_numbers.h"

namespace lumeno::tax {
namespace {

using domain::Permission;
using nlohmann::json;

// Shared by all the handlers below, so changing it changes who may read as well as who may write.
constexpr auto kKey = Permission::kManageWithholdingTax;

// Keeps the key in the answer with a null value when there is nothing to show, so clients see the
// same set of keys for each rule.
json Optional(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// Turns stored hundredths into a percentage: 750 becomes 7.5. The result is a double even for
// whole values, so 1500 goes out as 15.0, unlike the tax rate calls, which send the integer 15.
double Percent(int64_t hundredths) { return static_cast<double>(hundredths) / 100; }

// Category and party may each be null, because a rule need not name either of them.
json ConfigurationJson(const domain::WhtConfiguration& c) {
  return {{"id", c.id},
          {"expenseCategoryName", Optional(c.expense_category_name)},
          {"partyId", Optional(c.party_id)},
          {"partyName", Optional(c.party_name)},
          {"ratePercent", Percent(c.rate_hundredths)},
          {"effectiveFrom", c.effective_from},
          {"isActive", c.is_active},
          {"createdAt", FormatInstant(c.created_at)}};
}

// Amounts stay integers in pesewas and just the rate is converted, so no money value passes
// through floating point here.
json CertificateJson(const domain::WhtCertificate& c) {
  return {{"id", c.id},
          {"certificateNumber", c.certificate_number},
          {"partyId", c.party_id},
          {"partyName", c.party_name},
          {"grossAmountPesewas", c.gross_amount_pesewas},
          {"whtRatePercent", Percent(c.wht_rate_hundredths)},
          {"whtAmountPesewas", c.wht_amount_pesewas},
          {"taxPeriod", c.tax_period},
          {"status", c.status},
          {"issuedDate", c.issued_date},
          {"createdAt", FormatInstant(c.created_at)}};
}

// The totals are copied from the report, not added up from the periods here, so the two agree only
// as far as the report's builder makes them.
json ReportJson(const domain::WhtReport& r) {
  // An explicit array, so a report without periods sends [] and not null.
  json periods = json::array();
  for (const auto& p : r.periods) {
    periods.push_back({{"taxPeriod", p.tax_period},
                       {"grossAmountPesewas", p.gross_amount_pesewas},
                       {"whtAmountPesewas", p.wht_amount_pesewas},
                       {"certificateCount", p.certificate_count}});
  }
  return {{"totalGrossAmountPesewas", r.total_gross_amount_pesewas},
          {"totalWhtAmountPesewas", r.total_wht_amount_pesewas},
          {"certificateCount", r.certificate_count},
          {"periods", periods}};
}

// Reads the shape of a rule's body. Category and party are optional at this stage; whether the
// party exists is checked later by the service.
StatusOr<domain::WhtConfigurationInput> ReadConfiguration(const json& body) {
  http::JsonFields f(body);
  domain::WhtConfigurationInput in;
  in.expense_category_name = f.String("expenseCategoryName");
  in.party_id = f.String("partyId");
  in.effective_from = f.RequiredString("effectiveFrom");
  // The text fields must be in order before the rate is read, so their errors are reported first.
  LUMENO_RETURN_IF_ERROR(f.status());
  // A missing or null rate is answered as required, and a quoted one such as "5" as not a number.
  auto rate = ReadNumber(body, "ratePercent");
  if (!rate.ok()) return rate.status();
  in.rate_percent = *rate;
  return in;
}

// Reads the shape of a certificate's body. No withheld amount is taken from the client: just the
// gross amount and the rate are read.
StatusOr<domain::WhtCertificateInput> ReadCertificate(const json& body) {
  http::JsonFields f(body);
  domain::WhtCertificateInput in;
  in.party_id = f.RequiredString("partyId");
  const auto gross = f.Int("grossAmountPesewas");
  in.tax_period = f.RequiredString("taxPeriod");
  in.issued_date = f.RequiredString("issuedDate");
  LUMENO_RETURN_IF_ERROR(f.status());
  // The amount is read as an optional, so its absence needs a check of its own. This tests
  // presence and not value: a gross of 0 gets past this line.
  if (!gross) return ValidationError("grossAmountPesewas is required");
  in.gross_amount_pesewas = *gross;
  auto rate = ReadNumber(body, "whtRatePercent");
  if (!rate.ok()) return rate.status();
  in.wht_rate_percent = *rate;
  return in;
}

}  // namespace

// The handlers hold the guard and the service by reference, so both must outlive the router. They
// share one order: permission, input, service call, then conversion to JSON, with the first
// failure ending the request.
void AddWithholdingRoutes(http::Router& router, const auth::Guard& guard,
                          WithholdingService& withholding) {
  router.Add("GET", "/api/v1/withholding-tax/configurations",
             [&guard, &withholding](http::Request& r) {
               auto actor = guard.Company(r, kKey);
               if (!actor.ok()) return http::Error(actor.status());
               // The company comes from the checked actor, so a client can't choose another one
               // through the request.
               auto rules = withholding.ListConfigurations(actor->company_id);
               if (!rules.ok()) return http::Error(rules.status());
               json out = json::array();
               for (const auto& rule : *rules) out.push_back(ConfigurationJson(rule));
               return http::Ok(out);
             });

  router.Add("POST", "/api/v1/withholding-tax/configurations",
             [&guard, &withholding](http::Request& r) {
               auto actor = guard.Company(r, kKey);
               if (!actor.ok()) return http::Error(actor.status());
               // The body is parsed after the permission check, so a caller without the permission
               // gets that error whatever was sent.
               LUMENO_PARSE_BODY(body, r);
               auto input = ReadConfiguration(body);
               if (!input.ok()) return http::Error(input.status());
               auto made = withholding.CreateConfiguration(*actor, *input);
               if (!made.ok()) return http::Error(made.status());
               // Answers with the stored rule, including the id that a later DELETE needs and the
               // party's name, which the client did not send.
               return http::Ok(ConfigurationJson(*made), 201);
             });

  router.Add("DELETE", "/api/v1/withholding-tax/configurations/:id",
             [&guard, &withholding](http::Request& r) {
               auto actor = guard.Company(r, kKey);
               if (!actor.ok()) return http::Error(actor.status());
               auto done = withholding.DeleteConfiguration(*actor, std::string(r.Param("id")));
               // Deletion gives a plain status with no value, so it is passed to the error answer
               // directly.
               if (!done.ok()) return http::Error(done);
               // There is no record to return, so the successful answer carries null.
               return http::Ok(nullptr);
             });

  router.Add("GET", "/api/v1/withholding-tax/certificates",
             [&guard, &withholding](http::Request& r) {
               auto actor = guard.Company(r, kKey);
               if (!actor.ok()) return http::Error(actor.status());
               auto certificates = withholding.ListCertificates(actor->company_id);
               if (!certificates.ok()) return http::Error(certificates.status());
               // A company without certificates gets an empty array.
               json out = json::array();
               for (const auto& c : *certificates) out.push_back(CertificateJson(c));
               return http::Ok(out);
             });

  router.Add("POST", "/api/v1/withholding-tax/certificates",
             [&guard, &withholding](http::Request& r) {
               auto actor = guard.Company(r, kKey);
               if (!actor.ok()) return http::Error(actor.status());
               LUMENO_PARSE_BODY(body, r);
               auto input = ReadCertificate(body);
               if (!input.ok()) return http::Error(input.status());
               // Issuing needs the whole actor, since the user goes into the activity entry as
               // well as the company into the certificate.
               auto issued = withholding.IssueCertificate(*actor, *input);
               if (!issued.ok()) return http::Error(issued.status());
               return http::Ok(CertificateJson(*issued), 201);
             });

  router.Add("GET", "/api/v1/withholding-tax/report", [&guard, &withholding](http::Request& r) {
    auto actor = guard.Company(r, kKey);
    if (!actor.ok()) return http::Error(actor.status());
    // The dates are passed on as received; Report refuses malformed or reversed ones.
    auto report = withholding.Report(actor->company_id, std::string(r.Query("fromDate")),
                                     std::string(r.Query("toDate")));
    if (!report.ok()) return http::Error(report.status());
    return http::Ok(ReportJson(*report));
  });
}

}  // namespace lumeno::tax
