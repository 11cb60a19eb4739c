/*
 * Manages a company's withholding rules and certificates and reports on them. Creating a rule or
 * certificate first applies the input's domain checks, then resolves any party through the
 * synchronised records, and last hands the record and its activity entry to the store together.
 * The report checks its dates and leaves the sums to the domain code.
 */
#include "tax/withholding_service.h"

#include <nlohmann/json.hpp>

#include "common/crypto.h"
#include "domain/validation.h"

namespace lumeno::tax {

using domain::ActivityEntry;

// Checks that a party exists in this company and gets its name in one lookup. An unknown or
// deleted party is the caller's mistake and gives a validation error; a stored payload that is not
// a JSON object gives an internal error.
StatusOr<std::string> WithholdingService::PartyName(const std::string& company_id,
                                                    const std::string& party_id) {
  auto found = record_store_.FindSyncRecord(company_id, "party", party_id);
  if (!found.ok()) return found.status();
  if (!found->has_value() || (*found)->is_deleted) {
    return ValidationError("No party with the id " + party_id);
  }
  const auto record = nlohmann::json::parse((*found)->payload, nullptr, false);
  if (!record.is_object()) return InternalError();
  // A party record without a name gives an empty name, not an error.
  return record.value("name", std::string());
}

StatusOr<std::vector<domain::WhtConfiguration>> WithholdingService::ListConfigurations(
    const std::string& company_id) {
  return store_.ListWhtConfigurations(company_id);
}

StatusOr<domain::WhtConfiguration> WithholdingService::CreateConfiguration(
    const domain::Actor& actor, const domain::WhtConfigurationInput& input) {
  domain::WhtConfiguration rule;
  LUMENO_RETURN_IF_ERROR(domain::ApplyWhtConfigurationInput(input, &rule));
  // A rule without a party skips the lookup and keeps `party_name` unset.
  if (rule.party_id) {
    auto name = PartyName(actor.company_id, *rule.party_id);
    if (!name.ok()) return name.status();
    rule.party_name = *name;
  }
  rule.id = NewUuid();
  rule.company_id = actor.company_id;
  rule.created_at = clock_.Now();
  // The category wins over the party: a rule with both is logged under its category, and one with
  // neither as "all payments".
  const std::string details =
      rule.expense_category_name.value_or(rule.party_name.value_or("all payments"));
  domain::ActivityEntry activity{
      NewUuid(), actor.company_id, actor.user_id, "", "WhtConfigurationCreated",
      details,   rule.created_at};
  LUMENO_RETURN_IF_ERROR(store_.CreateWhtConfiguration(rule, activity));
  return rule;
}

Status WithholdingService::DeleteConfiguration(const domain::Actor& actor, const std::string& id) {
  // The rule is not loaded before deletion, so the entry records its id and not its category or
  // party.
  domain::ActivityEntry activity{
      NewUuid(), actor.company_id, actor.user_id, "", "WhtConfigurationDeleted", id, clock_.Now()};
  return store_.DeleteWhtConfiguration(actor.company_id, id, activity);
}

StatusOr<std::vector<domain::WhtCertificate>> WithholdingService::ListCertificates(
    const std::string& company_id) {
  return store_.ListWhtCertificates(company_id);
}

StatusOr<domain::WhtCertificate> WithholdingService::IssueCertificate(
    const domain::Actor& actor, const domain::WhtCertificateInput& input) {
  domain::WhtCertificate certificate;
  // The trimmed id is used for both the lookup and the certificate, so " p1 " is found and stored
  // as "p1".
  const std::string party_id = domain::Trim(input.party_id);
  if (party_id.empty()) return ValidationError("partyId is required");
  LUMENO_RETURN_IF_ERROR(domain::ApplyWhtCertificateInput(input, &certificate));
  // The lookup comes after the input checks, so a malformed request costs no read of the party.
  auto name = PartyName(actor.company_id, party_id);
  if (!name.ok()) return name.status();
  certificate.id = NewUuid();
  certificate.company_id = actor.company_id;
  certificate.party_id = party_id;
  // The name is copied into the certificate as it stands at issue.
  certificate.party_name = *name;
  certificate.created_at = clock_.Now();
  domain::ActivityEntry activity{NewUuid(),
                                 actor.company_id,
                                 actor.user_id,
                                 "",
                                 "WhtCertificateIssued",
                                 *name + " " + certificate.tax_period,
                                 certificate.created_at};
  // Unlike CreateConfiguration, this returns the store's record and not the local one, so callers
  // should rely on the returned certificate.
  return store_.CreateWhtCertificate(certificate, activity);
}

StatusOr<domain::WhtReport> WithholdingService::Report(const std::string& company_id,
                                                       const std::string& from_date,
                                                       const std::string& to_date) {
  if (!domain::IsDate(from_date) || !domain::IsDate(to_date)) {
    return ValidationError("fromDate and toDate must be dates (YYYY-MM-DD)");
  }
  // Text comparison is enough for YYYY-MM-DD dates, and it is valid only after the form check
  // above. A single day is accepted as a period.
  if (from_date > to_date) return ValidationError("fromDate must not be after toDate");
  // This lists the company's certificates without a date limit; the two dates are applied when the
  // report is built.
  auto certificates = store_.ListWhtCertificates(company_id);
  if (!certificates.ok()) return certificates.status();
  return domain::BuildWhtReport(*certificates, from_date, to_date);
}

}  // namespace lumeno::tax
