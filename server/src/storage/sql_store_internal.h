#pragma once

// Shared by the SqlStore source files: the connection wrapper that turns engine errors into
// Status values.

#include <string>

#include "common/log.h"
#include "storage/sql_store.h"

namespace lumeno::storage {

template <typename T, typename Fn>
StatusOr<T> SqlStore::With(const char* what, Fn&& fn) {
  try {
    auto lease = pool_->Acquire();
    return fn(*lease);
  } catch (const SqlError& e) {
    if (e.unique_violation()) {
      return Status(ErrorCode::kConflict, "The record already exists");
    }
    LogError(std::string("storage: ") + what + ": " + e.what());
    return InternalError();
  } catch (const std::exception& e) {
    LogError(std::string("storage: ") + what + ": " + e.what());
    return InternalError();
  }
}

template <typename Fn>
Status SqlStore::WithStatus(const char* what, Fn&& fn) {
  auto r = With<bool>(what, [&](SqlConnection& c) {
    fn(c);
    return true;
  });
  return r.status();
}

inline SqlValue Ms(TimePoint t) { return ToMillis(t); }
inline TimePoint TimeAt(const SqlRow& row, std::size_t i) { return FromMillis(row.Int(i)); }

// Statements shared by several store files, run on the caller's connection (and transaction).
void InsertActivity(SqlConnection& c, const domain::ActivityEntry& entry);
void InsertTaxRate(SqlConnection& c, const domain::TaxRate& rate);
int64_t SumStockMovements(SqlConnection& c, const std::string& company_id,
                          const std::string& item_id);
void InsertStockMovement(SqlConnection& c, const StockMovement& movement);
// Documents' numbers and payments inside a sync transaction (sql_store_documents.cc).
std::string TakeNumberIn(SqlConnection& c, const std::string& company_id,
                         const std::string& document_type);
void AdvanceNumberIn(SqlConnection& c, const std::string& company_id,
                     const std::string& document_type, const std::string& prefix, int64_t next);
bool ClaimNumberIn(SqlConnection& c, const std::string& company_id,
                   const std::string& document_type, const std::string& number,
                   const std::string& record_id);
// An online transaction's success inside a sync transaction (sql_store_gateway.cc).
bool SettleOnlineTransactionIn(SqlConnection& c, const std::string& reference,
                               const std::string& payment_id, TimePoint at);
std::vector<std::string> LivePaymentsIn(SqlConnection& c, const std::string& company_id,
                                        const std::string& document_id);
// A document's fulfilments on the caller's connection (sql_store_fulfillments.cc).
std::vector<FulfillmentRow> FulfillmentsIn(SqlConnection& c, const std::string& company_id,
                                           const std::string& document_id);
void InsertFulfillment(SqlConnection& c, const FulfillmentRow& row);
bool DeleteFulfillment(SqlConnection& c, const std::string& company_id,
                       const std::string& document_id, const std::string& id);

// A recurring invoice's issue inside a sync transaction (sql_store_recurring.cc).
bool ClaimRecurringRunIn(SqlConnection& c, const domain::RecurringRunClaim& claim);

// A custom role's keys are stored as one comma-separated text.
std::vector<std::string> SplitKeys(const std::string& s);
std::string JoinKeys(const std::vector<std::string>& keys);

}  // namespace lumeno::storage
