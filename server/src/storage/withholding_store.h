#pragma once

// Storage by role: withholding tax (sql_store_withholding.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <string>
#include <vector>

#include "common/status.h"
#include "domain/records.h"
#include "domain/withholding_tax.h"

namespace lumeno::storage {

class WithholdingStore {
 public:
  virtual ~WithholdingStore() = default;

  // Withholding tax (sql_store_withholding.cc).
  virtual StatusOr<std::vector<domain::WhtConfiguration>> ListWhtConfigurations(
      const std::string& company_id) = 0;
  virtual Status CreateWhtConfiguration(const domain::WhtConfiguration& configuration,
                                        const domain::ActivityEntry& activity) = 0;
  // NOT_FOUND when the company has no such rule.
  virtual Status DeleteWhtConfiguration(const std::string& company_id, const std::string& id,
                                        const domain::ActivityEntry& activity) = 0;
  // Newest first.
  virtual StatusOr<std::vector<domain::WhtCertificate>> ListWhtCertificates(
      const std::string& company_id) = 0;
  // Gives the certificate the company's next sequence and number in the insert's transaction.
  virtual StatusOr<domain::WhtCertificate> CreateWhtCertificate(
      const domain::WhtCertificate& certificate, const domain::ActivityEntry& activity) = 0;
};

}  // namespace lumeno::storage
