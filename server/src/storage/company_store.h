#pragma once

// Storage by role: companies and their number series (sql_store_company.cc,
// sql_store_documents.cc). The one SQL store implements every role (storage/store.h has the rules
// all its methods keep).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/records.h"
#include "domain/tax_rate.h"

namespace lumeno::storage {

// Numbers set aside for one device (CompanyStore::TakeNumberBlocks): `count` numbers of the series
// of `document_type` each; the answer is the device's code in the company and, per request in
// order, the series' prefix and the first and last counters of the block.
struct NumberBlockRequest {
  std::string document_type;
  int64_t count = 0;
};
struct NumberBlock {
  std::string document_type;
  std::string prefix;
  int64_t first = 0;
  int64_t last = 0;
};
struct NumberBlocks {
  int64_t device_code = 0;
  std::vector<NumberBlock> blocks;
};

class CompanyStore {
 public:
  virtual ~CompanyStore() = default;

  // Creates the company with `owner_user_id` as its "Owner", its number series, its starting tax
  // rates and `activity`.
  virtual Status CreateCompany(const domain::Company& company, const std::string& owner_user_id,
                               const std::vector<domain::NumberSeries>& series,
                               const std::vector<domain::TaxRate>& tax_rates,
                               const domain::ActivityEntry& activity) = 0;
  virtual StatusOr<std::optional<domain::Company>> FindCompany(const std::string& id) = 0;
  // Replaces every field of the company (matched by id) and records `activity`, provided the
  // stored row was last updated at `expected_updated_at`; otherwise CONFLICT (someone else
  // changed it: read again and retry) or NOT_FOUND.
  virtual Status UpdateCompany(const domain::Company& company, TimePoint expected_updated_at,
                               const domain::ActivityEntry& activity) = 0;
  virtual StatusOr<std::vector<domain::NumberSeries>> ListNumberSeries(
      const std::string& company_id) = 0;
  // The next number of the company's series for `document_type` ("INV-0001"), advancing it.
  virtual StatusOr<std::string> TakeDocumentNumber(const std::string& company_id,
                                                   const std::string& document_type) = 0;
  // Sets aside a block of numbers of each requested series for the device, moving each series past
  // its block, all in one transaction; the device's code is given at its first call and kept.
  // NOT_FOUND when the company has no series of a requested type.
  virtual StatusOr<NumberBlocks> TakeNumberBlocks(const std::string& company_id,
                                                  const std::string& device_id,
                                                  const std::string& user_id,
                                                  const std::vector<NumberBlockRequest>& requests,
                                                  TimePoint at) = 0;
};

}  // namespace lumeno::storage
