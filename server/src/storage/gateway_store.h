#pragma once

// Storage by role: the payment gateway's settings and online transactions (sql_store_gateway.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/online_payment.h"
#include "domain/records.h"

namespace lumeno::storage {

class GatewayStore {
 public:
  virtual ~GatewayStore() = default;

  // Payment gateway (sql_store_gateway.cc): the company's settings and its online transactions.
  virtual StatusOr<std::optional<domain::GatewaySettings>> FindGatewaySettings(
      const std::string& company_id) = 0;
  // Inserts or replaces the company's settings, with `activity`.
  virtual Status SaveGatewaySettings(const domain::GatewaySettings& settings,
                                     const domain::ActivityEntry& activity) = 0;
  // CONFLICT when the reference is taken already.
  virtual Status AddOnlineTransaction(const domain::OnlineTransaction& transaction) = 0;
  // The document's transactions, newest first.
  virtual StatusOr<std::vector<domain::OnlineTransaction>> ListOnlineTransactions(
      const std::string& company_id, const std::string& invoice_id) = 0;
  virtual StatusOr<std::optional<domain::OnlineTransaction>> FindOnlineTransaction(
      const std::string& reference) = 0;
  // Gives a "Pending" transaction its final status other than "Success"; false when it was not
  // pending any more.
  virtual StatusOr<bool> CloseOnlineTransaction(const std::string& reference,
                                                const std::string& status,
                                                const std::optional<std::string>& failure_reason,
                                                TimePoint at) = 0;
};

}  // namespace lumeno::storage
