#pragma once

// Accounts on the service. Every account the entity endpoints answer carries `balancePesewas`:
// its opening balance plus the payments in, less the payments out and the expenses that name it
// (domain/account_balance.h, docs/accounts.md). Making an account the default through the
// endpoints clears the flag on the company's other accounts, as ordinary record changes that
// devices pull. Thread-safe once attached (at start-up).

#include <nlohmann/json.hpp>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "companies/company_service.h"
#include "records/record_service.h"
#include "storage/store.h"
#include "sync/sync_service.h"

namespace lumeno::accounts {

class AccountService {
 public:
  AccountService(storage::Store& store, sync::SyncService& sync, const Clock& clock)
      : store_(store), sync_(sync), clock_(clock) {}

  void Attach(records::RecordService& records);

 private:
  Status AddBalances(const domain::Actor& actor, std::vector<nlohmann::json>& accounts);
  Status KeepOneDefault(const domain::Actor& actor, const nlohmann::json& account);

  storage::Store& store_;
  sync::SyncService& sync_;
  const Clock& clock_;
};

}  // namespace lumeno::accounts
