// Account balances from summed movements: which entries count for which account and currency.

#include "domain/account_balance.h"

#include <gtest/gtest.h>

namespace lumeno::domain {
namespace {

using Kind = AccountMovementSum::Kind;

TEST(AccountBalance, CountsEntriesInTheAccountsCurrency) {
  const std::vector<AccountMovementSum> sums = {
      {"ghs", Kind::kPaymentIn, std::nullopt, 20000, 0},
      {"ghs", Kind::kPaymentOut, "GHS", 7500, 0},
      {"ghs", Kind::kExpense, std::nullopt, 12345, 0},
      {"ghs", Kind::kExpense, "USD", 15500, 1000},  // a USD expense paid from cedis: its GHS
      {"usd", Kind::kPaymentIn, "USD", 31000, 2000},
      {"usd", Kind::kExpense, "USD", 7750, 500},
      {"usd", Kind::kExpense, std::nullopt, 4000, 0},  // no rate into dollars: left out
      {"other", Kind::kPaymentIn, std::nullopt, 99900, 0},
  };
  struct Case {
    AccountRef account;
    int64_t balance;
  };
  const Case cases[] = {
      {{"ghs", 50000, std::nullopt}, 50000 + 20000 - 7500 - 12345 - 15500},
      {{"ghs", 50000, "GHS"}, 50000 + 20000 - 7500 - 12345 - 15500},
      {{"usd", 10000, "USD"}, 10000 + 2000 - 500},
      {{"empty", -300, std::nullopt}, -300},
  };
  for (const auto& c : cases) {
    auto balance = AccountBalance(c.account, sums);
    ASSERT_TRUE(balance.ok()) << c.account.id;
    EXPECT_EQ(*balance, c.balance) << c.account.id;
  }
}

TEST(AccountBalance, OverflowIsAnErrorNotAWrongFigure) {
  const std::vector<AccountMovementSum> sums = {
      {"a", Kind::kPaymentIn, std::nullopt, INT64_MAX, 0}};
  EXPECT_FALSE(AccountBalance({"a", 1, std::nullopt}, sums).ok());
}

}  // namespace
}  // namespace lumeno::domain
