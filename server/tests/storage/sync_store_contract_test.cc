// The storage contract of synchronised records pushed as a batch: one transaction, a savepoint per
// change, on SQLite and PostgreSQL.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "common/crypto.h"
#include "storage/store.h"
#include "support/test_databases.h"

namespace lumeno::storage {
namespace {

using domain::ActivityEntry;
using domain::Company;
using domain::User;
using Change = std::function<Status(SyncTransaction&)>;

// The tests count in whole seconds while FromMillis takes milliseconds, so At(300) is the instant
// 300000 ms.
TimePoint At(int64_t seconds) { return FromMillis(seconds * 1000); }

// The test parameter names the engine. A case starts from a database of its own holding one user
// and one company, and tests that need a second tenant call MakeCompany again.
class SyncStoreContract : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<testing::TestDatabase>(GetParam());
    // An unavailable database has an empty url(), so the macro has to leave SetUp before OpenStore
    // is given that URL; the test body then does not run.
    LUMENO_REQUIRE_DATABASE(*db_);
    auto opened = OpenStore(db_->url(), 4);
    ASSERT_TRUE(opened.ok()) << opened.status().message();
    store_ = std::move(opened).value();
    // The user must be stored before MakeCompany runs, because the company's owner and its
    // activity entry both refer to owner_.id.
    owner_ = User{NewUuid(), "0241234567", "Ama Mensah", std::nullopt, At(100), At(100)};
    ASSERT_TRUE(store_->CreateUser(owner_).ok());
    company_ = MakeCompany("Kofi Traders");
  }

  std::string MakeCompany(const std::string& name) {
    Company c;
    c.id = NewUuid();
    c.name = name;
    c.created_at = c.updated_at = At(200);
    ActivityEntry a{NewUuid(), c.id, owner_.id, "", "CompanyCreated", name, At(200)};
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value; on failure the id still comes back and the test is marked failed.
    EXPECT_TRUE(store_->CreateCompany(c, owner_.id, {{"SaleInvoice", "INV", 1}}, {}, a).ok());
    return c.id;
  }

  // A change that writes a party of `company` named `name`.
  static Change WriteParty(const std::string& company, const std::string& id,
                           const std::string& name) {
    // Captures copies, not references: the change runs later, inside RunSyncBatch, when string
    // temporaries passed to WriteParty may be gone. The name goes into the JSON unescaped, so it
    // must hold no quotes or backslashes.
    return [=](SyncTransaction& tx) {
      tx.Write({"party", id, company, R"({"name":")" + name + R"("})", false, std::nullopt,
                std::nullopt},
               "create", "device-a", At(300));
      return Status::Ok();
    };
  }

  // Writes, then refuses: everything the change wrote must be undone.
  static Change WriteThenRefuse(const std::string& company, const std::string& id) {
    return [=](SyncTransaction& tx) {
      // Checks that the write itself went through, so that the refusal below has something to
      // undo.
      EXPECT_TRUE(WriteParty(company, id, "Refused")(tx).ok());
      return ValidationError("name is too long");
    };
  }

  // A failed pull is recorded as a test failure and read as an empty log, so the caller's size
  // checks can still run.
  std::vector<SyncLogEntry> Log(const std::string& company) {
    auto page = store_->PullSyncLog(company, 0, 100);
    EXPECT_TRUE(page.ok());
    return page.ok() ? page->changes : std::vector<SyncLogEntry>{};
  }

  // Looks a record up by type and id without naming a company, which lets a test see who holds an
  // id. The callback can return only a Status, so the record is carried out through the captured
  // variable.
  std::optional<SyncRecord> Find(const std::string& type, const std::string& id) {
    std::optional<SyncRecord> found;
    EXPECT_TRUE(store_
                    ->RunSyncTransaction([&](SyncTransaction& tx) {
                      found = tx.Find(type, id);
                      return Status::Ok();
                    })
                    .ok());
    return found;
  }

  // Members are destroyed in reverse order, so store_ is gone before db_ deletes the file or drops
  // the schema; keep db_ declared first.
  std::unique_ptr<testing::TestDatabase> db_;
  std::unique_ptr<Store> store_;
  User owner_;
  std::string company_;
};

// Four changes share one batch: a create, a write that is refused, an update of the first record
// and another create. The refusal must cost its own change alone, with the later ones still
// running.
TEST_P(SyncStoreContract, ARefusedChangeLeavesNothingAndTheRestCommitInOrder) {
  auto outcomes = store_->RunSyncBatch(
      company_, {WriteParty(company_, "p1", "Ama"), WriteThenRefuse(company_, "p2"),
                 [](SyncTransaction& tx) {
                   // A later change sees what the earlier ones of its batch wrote.
                   auto first = tx.Find("party", "p1");
                   // The view is checked inside the batch because the undo of p2 must show before
                   // the commit; a mismatch surfaces as the message of outcome 2.
                   if (!first || tx.Find("party", "p2")) return ValidationError("wrong view");
                   first->payload = R"({"name":"Ama Mensah"})";
                   tx.Write(*first, "update", "device-a", At(301));
                   return Status::Ok();
                 },
                 WriteParty(company_, "p3", "Kojo")});
  ASSERT_TRUE(outcomes.ok()) << outcomes.status().message();
  // Outcomes match the changes by position, the refused one included, so the size must hold before
  // any indexing.
  ASSERT_EQ(outcomes->size(), 4u);
  EXPECT_TRUE((*outcomes)[0].ok());
  EXPECT_EQ((*outcomes)[1].message(), "name is too long");
  EXPECT_TRUE((*outcomes)[2].ok()) << (*outcomes)[2].message();
  EXPECT_TRUE((*outcomes)[3].ok());

  EXPECT_FALSE(Find("party", "p2").has_value());
  EXPECT_EQ(Find("party", "p1")->payload, R"({"name":"Ama Mensah"})");
  // The refused change took no version: the log is gap-free and holds each record once.
  const auto log = Log(company_);
  // Creating p1 takes version 1, its update 2 and p3 takes 3. The update replaces p1's earlier
  // entry, which leaves p1 at 2 and p3 at 3.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].entity_id, "p1");
  EXPECT_EQ(log[0].version, 2);
  EXPECT_EQ(log[0].operation, "update");
  EXPECT_EQ(log[1].entity_id, "p3");
  EXPECT_EQ(log[1].version, 3);
  EXPECT_EQ(store_->PullSyncLog(company_, 0, 100)->current_version, 3);
}

// A party id belongs to the company that wrote it first. The second company's attempt must come
// back as a conflict, leave the holder's record and log as they were, and not stop the next change
// of the same batch.
TEST_P(SyncStoreContract, AnIdHeldByAnotherCompanyIsRefusedForThatChangeOnly) {
  const std::string other = MakeCompany("Esi Stores");
  ASSERT_TRUE(store_->RunSyncBatch(other, {WriteParty(other, "shared", "Esi")}).ok());

  auto outcomes = store_->RunSyncBatch(
      company_, {WriteParty(company_, "shared", "Kofi"), WriteParty(company_, "p1", "Ama")});
  ASSERT_TRUE(outcomes.ok());
  EXPECT_EQ((*outcomes)[0].code(), ErrorCode::kConflict);
  EXPECT_TRUE((*outcomes)[1].ok());
  EXPECT_EQ(Find("party", "shared")->company_id, other);
  ASSERT_EQ(Log(company_).size(), 1u);
  EXPECT_EQ(Log(other).size(), 1u);
}

// The last argument names keys to read before the changes run, and those early answers must follow
// the batch. For example, p1 is absent when read ahead but must be found after change 0, while p2
// must be absent again after its undo.
TEST_P(SyncStoreContract, RecordsReadAheadAnswerAsTheBatchChangesThem) {
  const std::string other = MakeCompany("Esi Stores");
  ASSERT_TRUE(store_->RunSyncBatch(other, {WriteParty(other, "shared", "Esi")}).ok());
  ASSERT_TRUE(store_->RunSyncBatch(company_, {WriteParty(company_, "p0", "Yaw")}).ok());

  auto outcomes = store_->RunSyncBatch(
      company_,
      {WriteParty(company_, "p1", "Ama"), WriteThenRefuse(company_, "p2"),
       WriteParty(company_, "shared", "Kofi"),
       [&](SyncTransaction& tx) {
         // Read ahead before the batch: p0 as stored, p1 as written, p2 and "shared" as they
         // were before their changes were undone, "missing" absent.
         auto p1 = tx.Find("party", "p1");
         auto shared = tx.Find("party", "shared");
         if (!p1 || p1->payload != R"({"name":"Ama"})" || tx.Find("party", "p2") || !shared ||
             shared->company_id != other || tx.Find("party", "missing") ||
             !tx.Find("party", "p0")) {
           return ValidationError("wrong view");
         }
         p1->payload = R"({"name":"Ama Mensah"})";
         tx.Write(*p1, "update", "device-a", At(301));
         // Reads p1 again within the change that just wrote it, which catches an answer still
         // holding the payload from before the update.
         return tx.Find("party", "p1")->payload == p1->payload ? Status::Ok()
                                                               : ValidationError("stale");
       }},
      {{"party", "p0"},
       {"party", "p1"},
       {"party", "p2"},
       {"party", "shared"},
       {"party", "missing"}});
  ASSERT_TRUE(outcomes.ok()) << outcomes.status().message();
  EXPECT_TRUE((*outcomes)[0].ok());
  EXPECT_EQ((*outcomes)[1].message(), "name is too long");
  EXPECT_EQ((*outcomes)[2].code(), ErrorCode::kConflict);
  EXPECT_TRUE((*outcomes)[3].ok()) << (*outcomes)[3].message();
  EXPECT_EQ(Find("party", "p1")->payload, R"({"name":"Ama Mensah"})");
  EXPECT_EQ(Find("party", "shared")->company_id, other);
}

// A returned error costs one change, but a thrown one costs the whole batch: p1 had already
// succeeded and must vanish too.
TEST_P(SyncStoreContract, AStorageFailureCommitsNothingOfTheBatch) {
  auto outcomes = store_->RunSyncBatch(
      company_, {WriteParty(company_, "p1", "Ama"),
                 [](SyncTransaction&) -> Status { throw std::runtime_error("disk gone"); }});
  // The error sits on the batch's own status, so there are no outcomes per change to read.
  EXPECT_EQ(outcomes.status().code(), ErrorCode::kInternal);
  EXPECT_FALSE(Find("party", "p1").has_value());
  EXPECT_TRUE(Log(company_).empty());

  // The same batch retried applies whole.
  outcomes = store_->RunSyncBatch(company_, {WriteParty(company_, "p1", "Ama")});
  ASSERT_TRUE(outcomes.ok());
  ASSERT_EQ(Log(company_).size(), 1u);
  // Version 1 again shows that the failed attempt used up no version.
  EXPECT_EQ(Log(company_)[0].version, 1);
}

// A refused push change is answered with its record as a pull gives it: found by key, only in
// the asking company's log, a delete without its payload.
TEST_P(SyncStoreContract, LogEntriesAreFoundByKeyAsAPullGivesThem) {
  const std::string other = MakeCompany("Esi Stores");
  ASSERT_TRUE(store_->RunSyncBatch(other, {WriteParty(other, "theirs", "Esi")}).ok());
  ASSERT_TRUE(store_
                  ->RunSyncBatch(company_, {WriteParty(company_, "p1", "Ama"),
                                            WriteParty(company_, "p2", "Kojo"),
                                            [&](SyncTransaction& tx) {
                                              // The change before this one created p2, so the
                                              // lookup finds it. Its payload is left in place on
                                              // purpose of the check below: the log entry of a
                                              // delete must have none even so.
                                              auto p2 = tx.Find("party", "p2");
                                              p2->is_deleted = true;
                                              tx.Write(*p2, "delete", "device-a", At(301));
                                              return Status::Ok();
                                            }})
                  .ok());
  // Just the first two keys should match: "theirs" is in the other company's log, "never" was not
  // written, and "p1" under "item" has the right id with the wrong type.
  std::vector<RecordKey> keys = {
      {"party", "p1"}, {"party", "p2"}, {"party", "theirs"}, {"party", "never"}, {"item", "p1"}};
  // Sixty absent keys bring the request to 65, so a long list with few matches is covered too.
  for (int i = 0; i < 60; ++i) keys.push_back({"party", "many-" + std::to_string(i)});
  auto found = store_->FindSyncLogEntries(company_, keys);
  ASSERT_TRUE(found.ok()) << found.status().message();
  ASSERT_EQ(found->size(), 2u);
  // The test assumes no order in the answer. Sorting by id gives p1, p2, which is also the log's
  // order: p1 at version 1, p2 at 3 after its create and delete.
  std::sort(found->begin(), found->end(),
            [](const auto& a, const auto& b) { return a.entity_id < b.entity_id; });
  const auto pulled = Log(company_);
  ASSERT_EQ(pulled.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ((*found)[i].entity_id, pulled[i].entity_id);
    EXPECT_EQ((*found)[i].version, pulled[i].version);
    EXPECT_EQ((*found)[i].operation, pulled[i].operation);
    EXPECT_EQ((*found)[i].payload, pulled[i].payload);
  }
  EXPECT_EQ((*found)[0].payload, std::optional<std::string>(R"({"name":"Ama"})"));
  EXPECT_EQ((*found)[1].operation, "delete");
  EXPECT_FALSE((*found)[1].payload.has_value());
  EXPECT_TRUE(store_->FindSyncLogEntries(company_, {})->empty());
}

// The engine name also becomes the suffix of the test's name, where gtest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, SyncStoreContract, ::testing::Values("sqlite", "postgres"),
                         [](const auto& p) { return p.param; });

}  // namespace
}  // namespace lumeno::storage
