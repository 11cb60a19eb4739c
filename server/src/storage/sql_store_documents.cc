// SqlStore: what documents need beside their records. Number series are one row per company
// and type in `number_series` (migration 0001); a number is taken by one UPDATE ... RETURNING, so
// it runs in the caller's transaction and holds the row until commit: two creations of one
// company never share a number, and a refused creation gives its number back. Pushed documents
// move the series past the numbers devices used. The search for documents whose status time
// decides reads the records' JSON like the entity lists (sql_store_records.cc).

#include <stdexcept>

#include "domain/document_rules.h"
#include "storage/sql_store_internal.h"

namespace lumeno::storage {
namespace {

constexpr const char kTakeNumber[] =
    "UPDATE number_series SET next_number = next_number + 1 "
    "WHERE company_id = $1 AND document_type = $2 RETURNING prefix, next_number - 1";
constexpr const char kAdvanceNumber[] =
    "UPDATE number_series SET next_number = $4 "
    "WHERE company_id = $1 AND document_type = $2 AND prefix = $3 AND next_number < $4";
constexpr const char kLivePayments[] =
    "SELECT payload FROM sync_records WHERE company_id = $1 AND document_id = $2 "
    "AND entity_type = 'payment' AND is_deleted = 0";

// The due-status search; `F(name)` stands for the engine's read of a JSON field.
std::string DueDocumentsSql(bool postgres, bool one_company) {
  const auto f = [postgres](const char* name) {
    return postgres ? std::string("(payload_jsonb ->> '") + name + "')"
                    : std::string("json_extract(payload, '$.") + name + "')";
  };
  std::string sql =
      "SELECT company_id, id FROM sync_records WHERE entity_type = 'invoice' AND is_deleted = 0";
  if (one_company) sql += " AND company_id = $2";
  sql += " AND ((" + f("documentType") + " IN ('SaleInvoice', 'PurchaseBill') AND " + f("status") +
         " IN ('Sent', 'PartiallyPaid') AND " + f("dueDate") + " < $1) OR (" + f("documentType") +
         " = 'Estimate' AND " + f("status") + " IN ('Draft', 'Sent') AND " + f("validUntilDate") +
         " < $1)) ORDER BY company_id, id";
  return sql;
}

}  // namespace

std::string TakeNumberIn(SqlConnection& c, const std::string& company_id,
                         const std::string& document_type) {
  auto rows = c.Query(kTakeNumber, {company_id, document_type});
  if (rows.empty()) throw std::invalid_argument("no number series for " + document_type);
  return domain::FormatDocumentNumber(rows.front().Text(0), rows.front().Int(1));
}

void AdvanceNumberIn(SqlConnection& c, const std::string& company_id,
                     const std::string& document_type, const std::string& prefix, int64_t next) {
  c.Execute(kAdvanceNumber, {company_id, document_type, prefix, next});
}

std::vector<std::string> LivePaymentsIn(SqlConnection& c, const std::string& company_id,
                                        const std::string& document_id) {
  std::vector<std::string> out;
  for (const auto& row : c.Query(kLivePayments, {company_id, document_id})) {
    out.push_back(row.Text(0));
  }
  return out;
}

StatusOr<std::string> SqlStore::TakeDocumentNumber(const std::string& company_id,
                                                   const std::string& document_type) {
  return With<std::string>("take document number", [&](SqlConnection& c) {
    return TakeNumberIn(c, company_id, document_type);
  });
}

StatusOr<std::vector<DueDocument>> SqlStore::ListDueDocuments(
    const std::optional<std::string>& company_id, const std::string& today) {
  return With<std::vector<DueDocument>>("list due documents", [&](SqlConnection& c) {
    const std::string sql = DueDocumentsSql(postgres_, company_id.has_value());
    SqlParams params = {today};
    if (company_id) params.push_back(*company_id);
    std::vector<DueDocument> out;
    for (const auto& row : c.Query(sql.c_str(), params)) out.push_back({row.Text(0), row.Text(1)});
    return out;
  });
}

}  // namespace lumeno::storage
