// The storage contract of document numbers on SQLite and PostgreSQL: a number held by one document
// of a series, blocks set aside for devices under concurrent calls, and the migration that starts
// holding numbers on a database whose documents already share some.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "common/crypto.h"
#include "domain/document_rules.h"
#include "storage/connection_pool.h"
#include "storage/migrations.h"
#include "storage/postgres/pg_connection.h"
#include "storage/sql_store.h"
#include "storage/sqlite/sqlite_connection.h"
#include "support/test_databases.h"

namespace lumeno::storage {
namespace {

using domain::ActivityEntry;
using domain::Company;
using domain::User;

TimePoint At(int64_t seconds) { return FromMillis(seconds * 1000); }

// A store on the test database with only the first `through` migrations applied.
std::unique_ptr<SqlStore> OpenMigratedThrough(const std::string& url, int through) {
  const bool postgres = url.rfind("postgresql://", 0) == 0;
  ConnectionPool::Factory factory;
  if (postgres) {
    factory = [url] { return OpenPostgres(url); };
  } else {
    factory = [path = url.substr(7)] { return OpenSqlite(path); };
  }
  auto store = std::make_unique<SqlStore>(std::make_unique<ConnectionPool>(factory, 4), postgres);
  std::vector<Migration> migrations;
  for (const auto& m : postgres ? postgres_migrations() : sqlite_migrations()) {
    if (m.number <= through) migrations.push_back(m);
  }
  EXPECT_TRUE(store->Migrate(migrations).ok());
  return store;
}

class NumberingStoreContract : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<testing::TestDatabase>(GetParam());
    LUMENO_REQUIRE_DATABASE(*db_);
  }

  void Open() {
    auto opened = OpenStore(db_->url(), 4);
    ASSERT_TRUE(opened.ok()) << opened.status().message();
    store_ = std::move(opened).value();
  }

  // A user and a company with an invoice and a credit-note series; answers the company's id.
  std::string MakeCompany(Store& store, int64_t next_invoice = 1) {
    User owner{NewUuid(),    "024" + std::to_string(1000000 + companies_++),
               "Ama Mensah", std::nullopt,
               At(100),      At(100)};
    EXPECT_TRUE(store.CreateUser(owner).ok());
    Company c;
    c.id = NewUuid();
    c.name = "Kofi Traders";
    c.created_at = c.updated_at = At(200);
    ActivityEntry a{NewUuid(), c.id, owner.id, "", "CompanyCreated", c.name, At(200)};
    EXPECT_TRUE(store
                    .CreateCompany(c, owner.id,
                                   {{"SaleInvoice", "INV", next_invoice}, {"CreditNote", "CN", 1}},
                                   {}, a)
                    .ok());
    return c.id;
  }

  // Claims `number` for the document `id` in a transaction of its own, which the refusal of
  // `refuse_after` rolls back.
  bool Claim(const std::string& company, const std::string& type, const std::string& number,
             const std::string& id, bool refuse_after = false) {
    bool held = false;
    const Status s = store_->RunSyncTransaction([&](SyncTransaction& tx) {
      held = tx.ClaimDocumentNumber(company, type, number, id);
      return refuse_after ? ValidationError("refused") : Status::Ok();
    });
    EXPECT_EQ(s.ok(), !refuse_after) << s.message();
    return held;
  }

  std::unique_ptr<testing::TestDatabase> db_;
  std::unique_ptr<Store> store_;
  int companies_ = 0;
};

TEST_P(NumberingStoreContract, ANumberBelongsToOneDocumentOfItsSeriesForGood) {
  Open();
  const std::string company = MakeCompany(*store_);
  const std::string other = MakeCompany(*store_);
  // A claim in a change that is then refused is undone with it.
  EXPECT_TRUE(Claim(company, "SaleInvoice", "INV-0001", "d0", /*refuse_after=*/true));
  EXPECT_TRUE(Claim(company, "SaleInvoice", "INV-0001", "d1"));
  EXPECT_TRUE(Claim(company, "SaleInvoice", "INV-0001", "d1"));  // a replay
  EXPECT_FALSE(Claim(company, "SaleInvoice", "INV-0001", "d2"));
  EXPECT_FALSE(Claim(company, "SaleInvoice", "INV-0001", "d0"));
  // Another series, another company: a number of its own.
  EXPECT_TRUE(Claim(company, "CreditNote", "INV-0001", "d3"));
  EXPECT_TRUE(Claim(other, "SaleInvoice", "INV-0001", "d4"));
  // A document renumbered keeps its old number too: it is never issued again.
  EXPECT_TRUE(Claim(company, "SaleInvoice", "INV-0002", "d1"));
  EXPECT_FALSE(Claim(company, "SaleInvoice", "INV-0001", "d5"));
}

TEST_P(NumberingStoreContract, ConcurrentBlocksAndTakenNumbersNeverOverlap) {
  Open();
  const std::string company = MakeCompany(*store_);
  constexpr int kThreads = 4;
  constexpr int kRounds = 6;
  constexpr int64_t kSize = 5;
  struct Taken {
    std::string device;
    int64_t code;
    NumberBlock block;
  };
  std::vector<std::vector<Taken>> blocks(kThreads);
  std::vector<std::vector<std::string>> singles(kThreads);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        // Two devices per thread, each asking again and again, beside the service's own numbers.
        const std::string device = "device-" + std::to_string(t) + "-" + std::to_string(i % 2);
        auto taken =
            store_->TakeNumberBlocks(company, device, "", {{"SaleInvoice", kSize}}, At(300));
        if (!taken.ok() || taken->blocks.size() != 1) {
          ++failures;
          continue;
        }
        blocks[t].push_back({device, taken->device_code, taken->blocks.front()});
        auto single = store_->TakeDocumentNumber(company, "SaleInvoice");
        if (single.ok()) {
          singles[t].push_back(*single);
        } else {
          ++failures;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  ASSERT_EQ(failures.load(), 0);

  std::set<std::string> numbers;
  std::map<std::string, int64_t> code_of;
  std::set<int64_t> codes;
  for (int t = 0; t < kThreads; ++t) {
    for (const auto& taken : blocks[t]) {
      EXPECT_EQ(taken.block.prefix, "INV");
      EXPECT_EQ(taken.block.last - taken.block.first + 1, kSize);
      for (int64_t n = taken.block.first; n <= taken.block.last; ++n) {
        EXPECT_TRUE(numbers.insert(domain::FormatDocumentNumber("INV", n)).second) << n;
      }
      // One code per device, kept at every call, and no two devices share one.
      auto [it, first_time] = code_of.emplace(taken.device, taken.code);
      EXPECT_EQ(it->second, taken.code) << taken.device;
      if (first_time) {
        EXPECT_TRUE(codes.insert(taken.code).second) << taken.device;
      }
    }
    for (const auto& single : singles[t]) EXPECT_TRUE(numbers.insert(single).second) << single;
  }
  // Every number from 1 on went to exactly one block or creation, and the series is past them.
  const int64_t total = kThreads * kRounds * (kSize + 1);
  ASSERT_EQ(static_cast<int64_t>(numbers.size()), total);
  EXPECT_EQ(*numbers.begin(), "INV-0001");
  EXPECT_EQ(*numbers.rbegin(), domain::FormatDocumentNumber("INV", total));
  auto series = store_->ListNumberSeries(company);
  ASSERT_TRUE(series.ok());
  for (const auto& s : *series) {
    if (s.document_type == "SaleInvoice") {
      EXPECT_EQ(s.next_number, total + 1);
    }
  }
  EXPECT_EQ(code_of.size(), static_cast<std::size_t>(kThreads * 2));
}

TEST_P(NumberingStoreContract, ABlockOfASeriesTheCompanyLacksTakesNothing) {
  Open();
  const std::string company = MakeCompany(*store_);
  auto refused = store_->TakeNumberBlocks(company, "device-a", "",
                                          {{"SaleInvoice", 10}, {"SaleOrder", 10}}, At(300));
  EXPECT_EQ(refused.status().code(), ErrorCode::kNotFound);
  auto taken = store_->TakeNumberBlocks(company, "device-a", "", {{"SaleInvoice", 10}}, At(301));
  ASSERT_TRUE(taken.ok()) << taken.status().message();
  EXPECT_EQ(taken->blocks.front().first, 1);
  EXPECT_EQ(taken->device_code, 1);
}

// Documents stored before numbers were held, two of them sharing INV-0001: the migration keeps
// both as they are, gives the number to the earlier one, and moves the series past INV-0009.
TEST_P(NumberingStoreContract, NumbersAlreadySharedStayAndAreNeverIssuedAgain) {
  auto before = OpenMigratedThrough(db_->url(), 15);
  const std::string company = MakeCompany(*before, /*next_invoice=*/3);
  auto write = [&](const std::string& id, const std::string& number, const char* created) {
    const std::string payload = R"({"id":")" + id +
                                R"(","documentType":"SaleInvoice","invoiceNumber":")" + number +
                                R"(","createdAt":")" + created + R"("})";
    ASSERT_TRUE(before
                    ->RunSyncTransaction([&](SyncTransaction& tx) {
                      tx.Write({"invoice", id, company, payload, false, std::nullopt, std::nullopt},
                               "create", "device-a", At(300));
                      return Status::Ok();
                    })
                    .ok());
  };
  write("later", "INV-0001", "2026-03-02T09:00:00.000Z");
  write("earlier", "INV-0001", "2026-03-01T09:00:00.000Z");
  write("highest", "INV-0009", "2026-03-03T09:00:00.000Z");
  write("other-shape", "INV-77-0002", "2026-03-03T09:00:00.000Z");
  before.reset();

  Open();
  EXPECT_FALSE(Claim(company, "SaleInvoice", "INV-0001", "new"));
  EXPECT_FALSE(Claim(company, "SaleInvoice", "INV-0001", "later"));
  EXPECT_TRUE(Claim(company, "SaleInvoice", "INV-0001", "earlier"));
  EXPECT_FALSE(Claim(company, "SaleInvoice", "INV-77-0002", "new"));
  auto next = store_->TakeDocumentNumber(company, "SaleInvoice");
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(*next, "INV-0010");
}

INSTANTIATE_TEST_SUITE_P(Engines, NumberingStoreContract, ::testing::Values("sqlite", "postgres"),
                         [](const auto& p) { return p.param; });

}  // namespace
}  // namespace lumeno::storage
