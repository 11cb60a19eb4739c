/*
 * Folds the store's per-kind sums into one signed running total that starts from the opening
 * balance, passing over sums of other accounts.
 */
#include "domain/account_balance.h"

namespace lumeno::domain {
namespace {

bool IsHome(const std::optional<std::string>& currency) {
  return !currency || currency->empty() || *currency == "GHS";
}

}  // namespace

StatusOr<int64_t> AccountBalance(const AccountRef& account,
                                 const std::vector<AccountMovementSum>& sums) {
  const bool home = IsHome(account.currency_code);
  int64_t balance = account.opening_balance_pesewas;
  for (const auto& s : sums) {
    if (s.account_id != account.id) continue;
    int64_t amount = 0;
    if (home) {
      amount = s.amount_pesewas;
    } else if (!IsHome(s.currency_code) && *s.currency_code == *account.currency_code) {
      // Neither code can be absent here, since IsHome is true for an absent one.
      amount = s.foreign_minor_units;
    } else {
      continue;
    }
    // Opening 1000, payment in 500 and expense 200 give 1300.
    if (s.kind != AccountMovementSum::Kind::kPaymentIn) amount = -amount;
    if (__builtin_add_overflow(balance, amount, &balance)) {
      return ValidationError("The account's balance is too large to compute");
    }
  }
  return balance;
}

}  // namespace lumeno::domain
