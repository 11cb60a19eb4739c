// SqlStore: the fulfilments recorded against documents, one row each with its lines as JSON.

#include "storage/sql_store_internal.h"

namespace lumeno::storage {
namespace {

// Reads, inserts and deletes fulfilment rows. The free functions run on the connection they are
// handed, so they can take part in a transaction the caller has open, while ListFulfillments
// leases a pooled connection through With, which turns exceptions into a Status. FulfillmentsIn
// reads columns by position, so the select's column order and the indices there must change
// together.
constexpr const char kListOfDocument[] =
    "SELECT id, company_id, document_id, payload, created_by_user_id, created_at "
    "FROM fulfillments WHERE company_id = $1 AND document_id = $2 ORDER BY seq";
constexpr const char kInsert[] =
    "INSERT INTO fulfillments (id, company_id, document_id, payload, created_by_user_id, "
    "created_at) VALUES ($1, $2, $3, $4, $5, $6)";
constexpr const char kDelete[] =
    "DELETE FROM fulfillments WHERE company_id = $1 AND document_id = $2 AND id = $3";

}  // namespace

std::vector<FulfillmentRow> FulfillmentsIn(SqlConnection& c, const std::string& company_id,
                                           const std::string& document_id) {
  std::vector<FulfillmentRow> out;
  for (const auto& r : c.Query(kListOfDocument, {company_id, document_id})) {
    out.push_back({r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.OptText(4), TimeAt(r, 5)});
  }
  return out;
}

void InsertFulfillment(SqlConnection& c, const FulfillmentRow& row) {
  c.Execute(kInsert, {row.id, row.company_id, row.document_id, row.payload,
                      Opt(row.created_by_user_id), Ms(row.created_at)});
}

// False means no row matched all three ids. An id that exists under another document or company is
// left alone and reported the same way as an unknown one.
bool DeleteFulfillment(SqlConnection& c, const std::string& company_id,
                       const std::string& document_id, const std::string& id) {
  return c.Execute(kDelete, {company_id, document_id, id}) == 1;
}

StatusOr<std::vector<FulfillmentRow>> SqlStore::ListFulfillments(const std::string& company_id,
                                                                 const std::string& document_id) {
  return With<std::vector<FulfillmentRow>>(
      "fulfillments", [&](SqlConnection& c) { return FulfillmentsIn(c, company_id, document_id); });
}

}  // namespace lumeno::storage
