// SqlStore: what documents need beside their records. Number series are one row per company
// and type in `number_series` (migration 0001); a number is taken by one UPDATE ... RETURNING, so
// it runs in the caller's transaction and holds the row until commit: two creations of one
// company never share a number, and a refused creation gives its number back. Pushed documents
// move the series past the numbers devices used. The search for documents whose status time
// decides reads the records' JSON like the entity lists (sql_store_records.cc).
//
// Uniqueness. `document_numbers` (migration 0016) holds every number a document of the company
// carried, keyed by company, type and number: whatever a device or the service numbered, a second
// document of the series cannot store the same number. Devices number offline from blocks the
// series sets aside for them (`number_blocks`), so what they issue never meets what the service or
// another device issues.
//
// Lock order. Taking numbers holds the company's change-log counter first, then series rows, as a
// push batch does (sql_store_sync.cc): a creation, a block and a push of one company queue behind
// each other instead of each holding a row the other waits for.

#include <stdexcept>

#include "domain/document_rules.h"
#include "storage/sql_store_internal.h"
#include "storage/sync_queries.h"

namespace lumeno::storage {
namespace {

constexpr const char kTakeNumber[] =
    "UPDATE number_series SET next_number = next_number + 1 "
    "WHERE company_id = $1 AND document_type = $2 RETURNING prefix, next_number - 1";
constexpr const char kAdvanceNumber[] =
    "UPDATE number_series SET next_number = $4 "
    "WHERE company_id = $1 AND document_type = $2 AND prefix = $3 AND next_number < $4";
constexpr const char kTakeBlock[] =
    "UPDATE number_series SET next_number = next_number + $3 "
    "WHERE company_id = $1 AND document_type = $2 RETURNING prefix, next_number - $3";
constexpr const char kInsertBlock[] =
    "INSERT INTO number_blocks (company_id, document_type, prefix, first_number, last_number, "
    "device_id, user_id, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)";
// A device's code is the company's next one at its first block, and kept after.
constexpr const char kGiveDeviceCode[] =
    "INSERT INTO numbering_devices (company_id, device_id, code, created_at) "
    "SELECT CAST($1 AS TEXT), CAST($2 AS TEXT), COALESCE(MAX(code), 0) + 1, CAST($3 AS BIGINT) "
    "FROM numbering_devices WHERE company_id = $1 "
    "ON CONFLICT (company_id, device_id) DO NOTHING";
constexpr const char kDeviceCode[] =
    "SELECT code FROM numbering_devices WHERE company_id = $1 AND device_id = $2";
// Answers who holds the number after the statement: the caller's record when it was free.
constexpr const char kClaimNumber[] =
    "INSERT INTO document_numbers (company_id, document_type, number, record_id) "
    "VALUES ($1, $2, $3, $4) ON CONFLICT (company_id, document_type, number) "
    "DO UPDATE SET record_id = document_numbers.record_id RETURNING record_id";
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
  c.Execute(queries::kLockSyncVersion, {company_id});
  auto rows = c.Query(kTakeNumber, {company_id, document_type});
  if (rows.empty()) throw std::invalid_argument("no number series for " + document_type);
  return domain::FormatDocumentNumber(rows.front().Text(0), rows.front().Int(1));
}

void AdvanceNumberIn(SqlConnection& c, const std::string& company_id,
                     const std::string& document_type, const std::string& prefix, int64_t next) {
  c.Execute(kAdvanceNumber, {company_id, document_type, prefix, next});
}

bool ClaimNumberIn(SqlConnection& c, const std::string& company_id,
                   const std::string& document_type, const std::string& number,
                   const std::string& record_id) {
  auto rows = c.Query(kClaimNumber, {company_id, document_type, number, record_id});
  return !rows.empty() && rows.front().Text(0) == record_id;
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

StatusOr<NumberBlocks> SqlStore::TakeNumberBlocks(const std::string& company_id,
                                                  const std::string& device_id,
                                                  const std::string& user_id,
                                                  const std::vector<NumberBlockRequest>& requests,
                                                  TimePoint at) {
  std::optional<std::string> missing;
  auto taken = With<NumberBlocks>("take number blocks", [&](SqlConnection& c) {
    c.Begin();
    try {
      c.Execute(queries::kLockSyncVersion, {company_id});
      c.Execute(kGiveDeviceCode, {company_id, device_id, Ms(at)});
      NumberBlocks out;
      out.device_code = c.Query(kDeviceCode, {company_id, device_id}).front().Int(0);
      for (const auto& r : requests) {
        auto rows = c.Query(kTakeBlock, {company_id, r.document_type, r.count});
        if (rows.empty()) {
          missing = r.document_type;
          c.Rollback();
          return NumberBlocks{};
        }
        NumberBlock block{r.document_type, rows.front().Text(0), rows.front().Int(1),
                          rows.front().Int(1) + r.count - 1};
        c.Execute(kInsertBlock,
                  {company_id, block.document_type, block.prefix, block.first, block.last,
                   device_id, user_id.empty() ? Null() : SqlValue(user_id), Ms(at)});
        out.blocks.push_back(std::move(block));
      }
      c.Commit();
      return out;
    } catch (...) {
      try {
        c.Rollback();
      } catch (...) {
      }
      throw;
    }
  });
  if (taken.ok() && missing) return NotFound("No number series for " + *missing);
  return taken;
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
