#pragma once

// The VAT return of a period from the company's live documents dated in it (their stored levy
// sums; domain/vat_return.h decides which count and how). Thread-safe.

#include <string>

#include "common/status.h"
#include "domain/vat_return.h"
#include "storage/record_store.h"

namespace lumeno::tax {

class VatReturnReport {
 public:
  explicit VatReturnReport(storage::RecordStore& store) : store_(store) {}

  StatusOr<domain::VatReturn> Build(const std::string& company_id, const std::string& start_date,
                                    const std::string& end_date);

 private:
  storage::RecordStore& store_;
};

}  // namespace lumeno::tax
