#pragma once

// Withholding tax of a company: the rules, the certificates (numbered, with the tax withheld
// computed here) and the report by tax period. A party named by id must be one of the company's
// live parties; its name is kept with the rule or certificate. Permission checks happen before
// these calls. Thread-safe.

#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/actor.h"
#include "domain/withholding_tax.h"
#include "storage/record_store.h"
#include "storage/withholding_store.h"

namespace lumeno::tax {

class WithholdingService {
 public:
  WithholdingService(storage::WithholdingStore& store, storage::RecordStore& record_store,
                     const Clock& clock)
      : store_(store), record_store_(record_store), clock_(clock) {}

  StatusOr<std::vector<domain::WhtConfiguration>> ListConfigurations(const std::string& company_id);
  StatusOr<domain::WhtConfiguration> CreateConfiguration(
      const domain::Actor& actor, const domain::WhtConfigurationInput& input);
  Status DeleteConfiguration(const domain::Actor& actor, const std::string& id);

  StatusOr<std::vector<domain::WhtCertificate>> ListCertificates(const std::string& company_id);
  StatusOr<domain::WhtCertificate> IssueCertificate(const domain::Actor& actor,
                                                    const domain::WhtCertificateInput& input);
  StatusOr<domain::WhtReport> Report(const std::string& company_id, const std::string& from_date,
                                     const std::string& to_date);

 private:
  // The live party's name, or a validation error naming the id.
  StatusOr<std::string> PartyName(const std::string& company_id, const std::string& party_id);

  storage::WithholdingStore& store_;
  storage::RecordStore& record_store_;
  const Clock& clock_;
};

}  // namespace lumeno::tax
