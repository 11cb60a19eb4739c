/*
 * Turns a save request into a full document record, and a new record into a change that the sync
 * service can store. Build checks the type and party, gathers the company's settings through
 * Context and leaves the figures to BuildDocument. NewDocument then wraps the result with a
 * callback that fills in the number once a transaction is open, so a record from Build must pass
 * through it before it is stored as new.
 */
#include "documents/document_drafts.h"

#include "common/crypto.h"
#include "domain/document_rules.h"

namespace lumeno::documents {
namespace {

using nlohmann::json;

// The rates in force: for each levy the active rate with the latest start.
domain::TaxRateSet RatesFrom(const std::vector<domain::TaxRate>& rows) {
  domain::TaxRateSet set;
  // The first row of each type wins, so the rows must come latest start first. The flags, not the
  // values, mark a levy as found, because 0 is a valid rate. A stored 1500 becomes 15.0 percent.
  bool vat = false, nhil = false, getfund = false, covid = false;
  for (const auto& r : rows) {
    const double percent = static_cast<double>(r.rate_hundredths) / 100.0;
    if (r.tax_type == "VAT" && !vat) set.vat = percent, vat = true;
    if (r.tax_type == "NHIL" && !nhil) set.nhil = percent, nhil = true;
    if (r.tax_type == "GETFund" && !getfund) set.getfund = percent, getfund = true;
    if (r.tax_type == "CovidLevy" && !covid) set.covid_levy = percent, covid = true;
  }
  return set;
}

}  // namespace

StatusOr<json> DocumentDrafts::Build(const domain::Actor& actor, const json& body,
                                     const json* existing) {
  const json type = body.value("documentType", json());
  // The type is required only for a new document; a save over an existing one may leave it out.
  if (!existing && !(type.is_string() && domain::IsDocumentType(type.get<std::string>()))) {
    return ValidationError("documentType is required and must be a known document type");
  }
  const json party_id = body.value("partyId", json());
  if (!party_id.is_string()) return ValidationError("partyId is required");
  auto party = records_.FindSyncRecord(actor.company_id, "party", party_id.get<std::string>());
  if (!party.ok()) return party.status();
  // A deleted party counts as missing, on updates too, so a document cannot be saved again under a
  // party that has since been deleted.
  if (!party->has_value() || (*party)->is_deleted) return NotFound("Party not found");

  auto context = Context(actor);
  if (!context.ok()) return context.status();

  // An update keeps the stored id. The id is written after BuildDocument has run, so it prevails
  // over any id in the request.
  const std::string id = existing ? (*existing)["id"].get<std::string>() : NewUuid();
  auto doc = BuildDocument(body, existing, *context, "pending", actor.user_id);
  if (!doc.ok()) return doc.status();
  (*doc)["id"] = id;
  return doc;
}

StatusOr<SaveContext> DocumentDrafts::Context(const domain::Actor& actor) {
  auto company = companies_.FindCompany(actor.company_id);
  if (!company.ok()) return company.status();
  if (!company->has_value()) return NotFound("Company not found");
  auto rates = tax_rates_.ListTaxRates(actor.company_id, std::nullopt, true);
  if (!rates.ok()) return rates.status();
  return SaveContext{RatesFrom(*rates), (*company)->tax_scheme == "FlatRate",
                     (*company)->is_tax_inclusive, FormatInstant(clock_.Now())};
}

sync::SyncService::LocalChange DocumentDrafts::NewDocument(const domain::Actor& actor, json doc) {
  // Copied out first because `doc` is moved into the change below. The callback likewise holds its
  // own copy of the company id, since it may run after `actor` is gone.
  const std::string id = doc["id"].get<std::string>();
  // The number is taken in the creating transaction: a refused creation gives it back, and two
  // creations never share one.
  return {"invoice", id, sync::Operation::kCreate, std::move(doc),
          [company = actor.company_id](storage::SyncTransaction& tx, json& record) {
            record["invoiceNumber"] =
                tx.TakeDocumentNumber(company, record["documentType"].get<std::string>());
            return Status::Ok();
          }};
}

}  // namespace lumeno::documents
