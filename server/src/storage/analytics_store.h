#pragma once

// Storage by role: the analytics sums (sql_store_analytics.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/status.h"
#include "domain/analytics.h"

namespace lumeno::storage {

class AnalyticsStore {
 public:
  virtual ~AnalyticsStore() = default;

  // Analytics (sql_store_analytics.cc). Sales are the live sale invoices less the live credit
  // notes, neither "Draft", "Void" nor "Cancelled", dated from `from` to `to` (both included).
  // Net sales per month that has any, in order.
  virtual StatusOr<std::vector<domain::MonthAmount>> SalesByMonth(const std::string& company_id,
                                                                  const std::string& from,
                                                                  const std::string& to) = 0;
  // Net sales, and the paid amounts of the sale invoices among them.
  virtual StatusOr<domain::CollectionSums> SalesCollection(const std::string& company_id,
                                                           const std::string& from,
                                                           const std::string& to) = 0;
  // Per party, per item (or line description) and per party region: net sales above 0, highest
  // first (then by name), the first two at most `limit`.
  virtual StatusOr<std::vector<domain::CustomerRevenue>> TopCustomers(const std::string& company_id,
                                                                      const std::string& from,
                                                                      const std::string& to,
                                                                      int64_t limit) = 0;
  virtual StatusOr<std::vector<domain::ProductRevenue>> TopProducts(const std::string& company_id,
                                                                    const std::string& from,
                                                                    const std::string& to,
                                                                    int64_t limit) = 0;
  virtual StatusOr<std::vector<domain::RegionRevenue>> SalesByRegion(const std::string& company_id,
                                                                     const std::string& from,
                                                                     const std::string& to) = 0;
  // Live payments received (in), and payments made and expenses (out), per month that has any.
  virtual StatusOr<std::vector<domain::MonthCash>> CashByMonth(const std::string& company_id,
                                                               const std::string& from,
                                                               const std::string& to) = 0;
  // The date of the earliest live payment or expense.
  virtual StatusOr<std::optional<std::string>> FirstCashDate(const std::string& company_id) = 0;
  // Balances above 0 of live sale invoices neither "Draft", "Void", "Cancelled" nor "Paid",
  // summed per due date.
  virtual StatusOr<std::vector<domain::DueBalance>> ReceivablesByDueDate(
      const std::string& company_id) = 0;
};

}  // namespace lumeno::storage
