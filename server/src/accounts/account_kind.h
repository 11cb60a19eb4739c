#pragma once

// The account kind: what accounts add to the entity endpoints. Every account answered carries
// `balancePesewas`: its opening balance plus the payments in, less the payments out and the
// expenses that name it (domain/account_balance.h, docs/accounts.md). Making an account the
// default through the endpoints clears the flag on the company's other accounts, as ordinary
// record changes that devices pull. Thread-safe.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "records/kind_behaviour.h"
#include "storage/account_store.h"
#include "storage/record_store.h"
#include "sync/sync_service.h"

namespace lumeno::accounts {

class AccountRecords : public records::KindBehaviour {
 public:
  AccountRecords(storage::AccountStore& store, storage::RecordStore& record_store,
                 sync::SyncService& sync, const Clock& clock)
      : store_(store), record_store_(record_store), sync_(sync), clock_(clock) {}

  std::string_view entity_type() const override { return "account"; }
  std::string_view noun() const override { return "Account"; }
  Status AddFigures(const domain::Actor& actor,
                    std::vector<nlohmann::json>& accounts) const override;
  // Keeps one default account.
  Status AfterChange(const domain::Actor& actor, const std::string& id) const override;

 private:
  storage::AccountStore& store_;
  storage::RecordStore& record_store_;
  sync::SyncService& sync_;
  const Clock& clock_;
};

}  // namespace lumeno::accounts
