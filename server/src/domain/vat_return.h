#pragma once

// The VAT return of a period from the levies stored on the period's documents (see
// docs/tax-compliance.md for the formulas). Plain data and pure functions: no JSON, no SQL.

#include <cstdint>
#include <string>
#include <vector>

#include "common/status.h"

namespace lumeno::domain {

// What a document contributes: its type, status and stored levy sums.
struct DocumentLevies {
  std::string document_type;
  std::string status;
  int64_t vat_pesewas = 0;
  int64_t nhil_pesewas = 0;
  int64_t getfund_pesewas = 0;
  int64_t covid_levy_pesewas = 0;
};

struct VatReturn {
  std::string period_start;
  std::string period_end;
  int64_t output_vat_pesewas = 0;
  int64_t input_vat_pesewas = 0;
  int64_t net_vat_pesewas = 0;
  int64_t nhil_pesewas = 0;
  int64_t getfund_pesewas = 0;
  int64_t covid_levy_pesewas = 0;
  bool operator==(const VatReturn&) const = default;
};

// Whether a document of this type and status counts: sale invoices and credit notes (output),
// purchase bills and debit notes (input), once issued (not drafts, cancelled or void).
bool CountsInVatReturn(const std::string& document_type, const std::string& status);

// Sums the documents that count; the caller has chosen them by date.
StatusOr<VatReturn> BuildVatReturn(const std::string& period_start, const std::string& period_end,
                                   const std::vector<DocumentLevies>& documents);

}  // namespace lumeno::domain
