#pragma once

// An account's balance on the service: its opening balance plus the money that payments and
// expenses moved through it (docs/accounts.md). Pure arithmetic over sums the store reads; every
// addition is checked, so an overflow is an error rather than a wrong balance.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/status.h"

namespace lumeno::domain {

// The live payments or expenses of one account with the same kind and currency, summed.
struct AccountMovementSum {
  enum class Kind { kPaymentIn, kPaymentOut, kExpense };
  std::string account_id;
  Kind kind = Kind::kPaymentIn;
  std::optional<std::string> currency_code;  // none or "GHS": a home-currency entry
  int64_t amount_pesewas = 0;                // always GHS pesewas
  int64_t foreign_minor_units = 0;           // in `currency_code`'s minor units
};

struct AccountRef {
  std::string id;
  int64_t opening_balance_pesewas = 0;       // in the account's currency
  std::optional<std::string> currency_code;  // none or "GHS": a GHS account
};

// The balance in the account's own currency. A GHS account counts the entries' GHS amounts; an
// account in another currency counts the foreign amounts of entries in its currency and leaves
// out entries in any other currency, which carry no rate into it.
StatusOr<int64_t> AccountBalance(const AccountRef& account,
                                 const std::vector<AccountMovementSum>& sums);

}  // namespace lumeno::domain
