/*
 * Builds a period's VAT figures from stored invoice records. The dates are checked first, then the
 * matching records are listed, their JSON payloads are reduced to levy sums, and the domain code
 * does the totalling.
 */
#include "tax/vat_return_report.h"

#include <nlohmann/json.hpp>

#include "domain/validation.h"

namespace lumeno::tax {
namespace {

// A missing key, a null or a fraction such as 12.5 counts as 0, so an incomplete record does not
// stop the report.
int64_t Money(const nlohmann::json& record, const char* key) {
  const auto it = record.find(key);
  return it != record.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

std::string Text(const nlohmann::json& record, const char* key) {
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

StatusOr<domain::VatReturn> VatReturnReport::Build(const std::string& company_id,
                                                   const std::string& start_date,
                                                   const std::string& end_date) {
  if (!domain::IsDate(start_date) || !domain::IsDate(end_date)) {
    return ValidationError("startDate and endDate must be dates (YYYY-MM-DD)");
  }
  // Dates in YYYY-MM-DD form sort as text in calendar order. Equal dates are allowed and give a
  // one-day period.
  if (start_date > end_date) return ValidationError("startDate must not be after endDate");
  storage::RecordListQuery q;
  q.company_id = company_id;
  q.entity_type = "invoice";
  // Both ends are included, so a return up to 2024-01-31 takes in invoices of the 31st.
  q.conditions = {{"invoiceDate", storage::RecordCondition::Op::kAtLeast, start_date},
                  {"invoiceDate", storage::RecordCondition::Op::kAtMost, end_date}};
  auto listed = store_.ListSyncRecords(q);
  if (!listed.ok()) return listed.status();
  std::vector<domain::DocumentLevies> documents;
  for (const auto& row : listed->records) {
    // With exceptions turned off, a broken payload parses to a discarded value, which is not an
    // object and is skipped below.
    const auto d = nlohmann::json::parse(row.payload, nullptr, false);
    if (!d.is_object()) continue;
    documents.push_back({Text(d, "documentType"), Text(d, "status"), Money(d, "vatPesewas"),
                         Money(d, "nhilPesewas"), Money(d, "getfundPesewas"),
                         Money(d, "covidLevyPesewas")});
  }
  return domain::BuildVatReturn(start_date, end_date, documents);
}

}  // namespace lumeno::tax
