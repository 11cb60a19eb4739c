#pragma once

// Storage by role: what accounts are moved by (sql_store_accounts.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <string>
#include <vector>

#include "common/status.h"
#include "domain/account_balance.h"

namespace lumeno::storage {

class AccountStore {
 public:
  virtual ~AccountStore() = default;

  // Accounts (sql_store_accounts.cc): the live payments and expenses of the company summed per
  // account, kind (payment in, payment out, expense) and currency.
  virtual StatusOr<std::vector<domain::AccountMovementSum>> ListAccountMovements(
      const std::string& company_id) = 0;
};

}  // namespace lumeno::storage
