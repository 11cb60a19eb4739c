// The issuing of recurring invoices on SQLite and PostgreSQL, with the clock moved by the test:
// each due month issued once (also after downtime and with two service processes at once),
// numbered in the invoice series, adding up, in the change log; paused months skipped; nothing
// after the end date.

#include "recurring/recurring_service.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "common/crypto.h"
#include "documents/document_figures.h"
#include "storage/store.h"
#include "support/test_databases.h"
#include "support/test_wiring.h"

namespace lumeno::recurring {
namespace {

using nlohmann::json;

// Each test stores a monthly template through the service, moves a hand-set clock, calls RunDue
// and compares the count it answers with the template's own counters and the invoices read back
// from the sync log. The fixture prepares an owner, a company with an invoice series and a
// customer. Every Process opened through it has its own store on the same database but shares the
// fixture's clock, so one Set moves time for all of them. Time stands still between calls, which
// is why a second RunDue on the same day must issue nothing.
class MovableClock : public Clock {
 public:
  TimePoint Now() const override { return now_; }
  // The time of day is fixed at 08:00 UTC. A day that does not parse fails the test, but the
  // assertion returns only from Set, so the caller runs on.
  void Set(const std::string& day) { ASSERT_TRUE(ParseInstant(day + "T08:00:00.000Z", &now_)); }

 private:
  // Read without a lock, so the clock is moved only while no other thread runs the service; the
  // two-process test sets it before starting its thread.
  TimePoint now_;
};

// One service process over its own connection to the database.
struct Process {
  explicit Process(std::unique_ptr<storage::Store> s, const Clock& clock)
      : store(std::move(s)), wiring(*store, clock), recurring(wiring->recurring()) {}
  // The order of these members matters: wiring is built on *store and recurring is taken from
  // wiring, and destruction in reverse takes the wiring down before the store.
  std::unique_ptr<storage::Store> store;
  testing::TestWiring wiring;
  RecurringService& recurring;
};

class RecurringIssue : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<testing::TestDatabase>(GetParam());
    LUMENO_REQUIRE_DATABASE(*db_);
    // Set before anything is stored, because the user and the company below take their times from
    // the clock.
    clock_.Set("2025-01-10");
    a_ = Open();
    auto& store = *a_->store;
    const domain::User owner{NewUuid(),    "0241234567", "Ama Mensah",
                             std::nullopt, clock_.Now(), clock_.Now()};
    ASSERT_TRUE(store.CreateUser(owner).ok());
    domain::Company c;
    c.id = NewUuid();
    c.name = "Kofi Traders";
    c.created_at = c.updated_at = clock_.Now();
    ASSERT_TRUE(
        store
            .CreateCompany(c, owner.id, {{"SaleInvoice", "INV", 1}}, {},
                           {NewUuid(), c.id, owner.id, "", "CompanyCreated", "", c.created_at})
            .ok());
    actor_ = {owner.id, c.id};
    party_ = NewUuid();
    // The customer goes in through the sync service, so the partyId of every template names a
    // stored record.
    ASSERT_TRUE(a_->wiring->sync()
                    .Apply(actor_, "party", party_, sync::Operation::kCreate,
                           {{"name", "Yaw Boateng"}, {"type", "Customer"}})
                    .ok());
  }

  std::unique_ptr<Process> Open() {
    auto store = storage::OpenStore(db_->url(), 2);
    // Throws because ASSERT_ macros work only in functions that return void; GoogleTest reports
    // the exception as a failure.
    if (!store.ok()) throw std::runtime_error(store.status().message());
    return std::make_unique<Process>(std::move(store).value(), clock_);
  }

  // Day 28, due 14 days after, one line of 2 x GHS 50.00 with the standard levies.
  json Template(const std::string& start, const json& end = nullptr) {
    json body = {{"partyId", party_},
                 {"dayOfMonth", 28},
                 {"startDate", start},
                 {"dueDateDaysAfter", 14},
                 {"lineItems",
                  {{{"description", "Monthly service"},
                    {"quantity", 2},
                    {"unitPricePesewas", 5000},
                    {"taxRate", "Standard"}}}}};
    // Without an end date the key is left out of the body altogether rather than sent as null.
    if (!end.is_null()) body["endDate"] = end;
    auto in = ReadTemplate(body);
    EXPECT_TRUE(in.ok()) << in.status().message();
    if (!in.ok()) return json();
    auto made = a_->recurring.Create(actor_, *in);
    EXPECT_TRUE(made.ok()) << made.status().message();
    return made.ok() ? *made : json();
  }

  // The company's invoices as devices pull them, by number.
  std::map<std::string, json> PulledInvoices() {
    std::map<std::string, json> out;
    // One page from the start of the log with a limit of 500, ample for the twelve invoices of the
    // largest test.
    auto page = a_->store->PullSyncLog(actor_.company_id, 0, 500);
    EXPECT_TRUE(page.ok());
    for (const auto& e : page->changes) {
      if (e.entity_type != "invoice" || !e.payload) continue;
      json doc = json::parse(*e.payload);
      // A later change to an invoice replaces the earlier one here, and two invoices sharing a
      // number would collapse into one entry and fail the size checks.
      out[doc["invoiceNumber"].get<std::string>()] = doc;
    }
    return out;
  }

  json Get(const std::string& id) {
    auto got = a_->recurring.Get(actor_, id);
    EXPECT_TRUE(got.ok()) << got.status().message();
    return got.ok() ? *got : json();
  }

  // The clock and the database are declared before a_, so both outlive the process that uses them.
  MovableClock clock_;
  std::unique_ptr<testing::TestDatabase> db_;
  std::unique_ptr<Process> a_;
  domain::Actor actor_;
  std::string party_;
};

TEST_P(RecurringIssue, CatchesUpEachMissedMonthOnceNumberedAndPulled) {
  const json t = Template("2025-01-01");
  EXPECT_EQ(t["nextRunDate"], "2025-01-28");
  EXPECT_EQ(t["invoicesGenerated"], 0);
  // 10000 + VAT 1500 + NHIL 250 + GETFund 250 + COVID 100.
  EXPECT_EQ(t["totalPesewas"], 12100);
  // On 10 January the first run, on the 28th, is still ahead.
  EXPECT_EQ(*a_->recurring.RunDue(), 0);

  clock_.Set("2025-04-02");  // the service was down from January to April
  EXPECT_EQ(*a_->recurring.RunDue(), 3);
  EXPECT_EQ(*a_->recurring.RunDue(), 0);

  const json after = Get(t["id"]);
  EXPECT_EQ(after["invoicesGenerated"], 3);
  EXPECT_EQ(after["lastRunDate"], "2025-03-28");
  EXPECT_EQ(after["nextRunDate"], "2025-04-28");

  const auto invoices = PulledInvoices();
  ASSERT_EQ(invoices.size(), 3u);
  const char* dates[] = {"2025-01-28", "2025-02-28", "2025-03-28"};
  // Fourteen days after each issue date, over month ends: 28 February 2025 plus 14 is 14 March.
  const char* dues[] = {"2025-02-11", "2025-03-14", "2025-04-11"};
  int i = 0;
  for (const auto& [number, doc] : invoices) {
    EXPECT_EQ(number, "INV-000" + std::to_string(i + 1));
    EXPECT_EQ(doc["documentType"], "SaleInvoice");
    EXPECT_EQ(doc["partyId"], party_);
    EXPECT_EQ(doc["invoiceDate"], dates[i]);
    EXPECT_EQ(doc["dueDate"], dues[i]);
    EXPECT_EQ(doc["totalPesewas"], 12100);
    EXPECT_EQ(doc["lineItems"].size(), 1u);
    EXPECT_TRUE(documents::CheckDocumentFigures(doc).ok())
        << documents::CheckDocumentFigures(doc).message();
    ++i;
  }
  // Past its due date on the day it is issued: overdue like any sent invoice.
  EXPECT_EQ(invoices.at("INV-0001")["status"], "Overdue");
  // Due on 11 April, still ahead on 2 April.
  EXPECT_EQ(invoices.at("INV-0003")["status"], "Sent");
}

TEST_P(RecurringIssue, TwoProcessesIssueEachMonthOnce) {
  const std::string id = Template("2025-01-01")["id"];
  // All twelve 28ths of 2025 are past, so the two processes compete for twelve months.
  clock_.Set("2025-12-30");
  auto b = Open();
  int issued_a = 0;
  int issued_b = 0;
  // A failed run counts as -1, so it shows up in the sum below instead of being dereferenced on
  // the other thread.
  const auto run = [](RecurringService& service) {
    auto issued = service.RunDue();
    return issued.ok() ? *issued : -1;
  };
  std::thread other([&] { issued_b = run(b->recurring); });
  issued_a = run(a_->recurring);
  other.join();
  // How the months are split is left to chance; only the sum is fixed. The distinct dates below
  // show that no month was issued twice.
  EXPECT_EQ(issued_a + issued_b, 12);
  const auto invoices = PulledInvoices();
  EXPECT_EQ(invoices.size(), 12u);
  std::set<std::string> dates;
  for (const auto& [number, doc] : invoices) dates.insert(doc["invoiceDate"].get<std::string>());
  EXPECT_EQ(dates.size(), 12u);
  EXPECT_EQ(Get(id)["invoicesGenerated"], 12);
}

TEST_P(RecurringIssue, PausedMonthsAreSkippedAndTheEndDateStops) {
  const std::string id = Template("2025-01-01", "2025-06-30")["id"];
  clock_.Set("2025-01-28");
  // A run is due on its own day: the clock stands at 08:00 on the 28th.
  EXPECT_EQ(*a_->recurring.RunDue(), 1);
  ASSERT_TRUE(a_->recurring.Pause(actor_, id).ok());
  clock_.Set("2025-03-29");
  EXPECT_EQ(*a_->recurring.RunDue(), 0);  // February and March pass while paused

  auto resumed = a_->recurring.Resume(actor_, id);
  ASSERT_TRUE(resumed.ok());
  // Resuming on 29 March looks forward only: 28 March is past, so the next run is in April.
  EXPECT_EQ((*resumed)["nextRunDate"], "2025-04-28");
  clock_.Set("2025-12-01");
  EXPECT_EQ(*a_->recurring.RunDue(), 3);  // April, May, June; none after the end date
  const json after = Get(id);
  EXPECT_EQ(after["invoicesGenerated"], 4);
  EXPECT_EQ(after["lastRunDate"], "2025-06-28");
  // The next run would be 28 July, after the end date of 30 June, so the key is absent.
  EXPECT_FALSE(after.contains("nextRunDate"));
  EXPECT_EQ(PulledInvoices().size(), 4u);
}

TEST_P(RecurringIssue, AnEditNeverReissuesAMonth) {
  const std::string id = Template("2025-01-01")["id"];
  clock_.Set("2025-01-28");
  EXPECT_EQ(*a_->recurring.RunDue(), 1);
  // The day moves to the 5th: January is issued already, so the next run is in February.
  json body = Get(id);
  // The fetched template is sent back with one field changed, so ReadTemplate must accept what Get
  // answers, counters included.
  body["dayOfMonth"] = 5;
  auto in = ReadTemplate(body);
  ASSERT_TRUE(in.ok()) << in.status().message();
  auto edited = a_->recurring.Update(actor_, id, *in);
  ASSERT_TRUE(edited.ok()) << edited.status().message();
  EXPECT_EQ((*edited)["nextRunDate"], "2025-02-05");
  EXPECT_EQ((*edited)["invoicesGenerated"], 1);
  EXPECT_EQ(PulledInvoices().size(), 1u);
}

// The parameter is both the engine handed to TestDatabase and the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, RecurringIssue, ::testing::Values("sqlite", "postgres"),
                         [](const auto& p) { return p.param; });

}  // namespace
}  // namespace lumeno::recurring
