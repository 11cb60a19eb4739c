// Recurring invoices on the real server, both engines: templates checked and totalled by the
// service; due months issued once each as numbered sale invoices that devices pull, also when a
// second server process starts on the same database; pause, resume, delete; the permission.

#include <chrono>
#include <ctime>

#include "domain/recurring_schedule.h"
#include "http/http_fixture.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// "YYYY-MM-01" of the month `back` months before this one (UTC; a negative `back` is ahead).
std::string FirstOfMonth(int back) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  int month = utc.tm_mon - back;  // 0-based
  int year = utc.tm_year + 1900;
  while (month < 0) {
    month += 12;
    --year;
  }
  while (month > 11) {
    month -= 12;
    ++year;
  }
  return domain::FormatCalendarDate({year, month + 1, 1});
}

class RecurringInvoices : public CompanyHttpTest {
 protected:
  void SetUp() override {
    CompanyHttpTest::SetUp();
    if (IsSkipped()) return;
    party_ = Call("POST", "/parties", {{"name", "Ama Serwaa"}, {"type", "Customer"}}).data()["id"];
  }

  // Day 1 of every month from `start`, due 14 days after: 3 x GHS 20.00 less GHS 1.00, zero
  // rated, and 1 x GHS 100.00 standard; GHS 5.00 off the whole.
  json Body(const std::string& start) const {
    return {{"partyId", party_},
            {"dayOfMonth", 1},
            {"startDate", start},
            {"dueDateDaysAfter", 14},
            {"discountPesewas", 500},
            {"notes", "Monthly retainer"},
            {"lineItems",
             {{{"description", "Bottled water"},
               {"quantity", 3},
               {"unitPricePesewas", 2000},
               {"discountPesewas", 100},
               {"taxRate", "ZeroRated"}},
              {{"description", "Delivery"}, {"quantity", 1}, {"unitPricePesewas", 10000}}}}};
  }

  json SaleInvoices() const {
    auto listed = Call("GET", "/invoices?documentType=SaleInvoice&pageSize=100");
    EXPECT_EQ(listed.status, 200) << listed.body;
    return listed.ok() ? listed.data() : json::array();
  }

  json party_;
};

TEST_P(RecurringInvoices, DueMonthsAreIssuedOnceNumberedAndPulled) {
  // Two months back: this month's, last month's and the one before are due already.
  auto made = Call("POST", "/recurring-invoices", Body(FirstOfMonth(2)));
  ASSERT_EQ(made.status, 201) << made.body;
  const json t = made.data();
  const std::string id = t["id"];
  EXPECT_EQ(t["partyName"], "Ama Serwaa");
  // 5900 zero rated + 10000 with VAT, NHIL and GETFund (the COVID levy is abolished), less 500.
  EXPECT_EQ(t["totalPesewas"], 5900 + 12000 - 500);
  EXPECT_EQ(t["invoicesGenerated"], 3);
  EXPECT_EQ(t["lastRunDate"], FirstOfMonth(0));
  EXPECT_EQ(t["nextRunDate"], FirstOfMonth(-1));
  EXPECT_TRUE(t["isActive"]);

  const json invoices = SaleInvoices();
  ASSERT_EQ(invoices.size(), 3u);
  std::set<std::string> numbers;
  std::set<std::string> dates;
  for (const auto& doc : invoices) {
    numbers.insert(doc["invoiceNumber"].get<std::string>());
    dates.insert(doc["invoiceDate"].get<std::string>());
    EXPECT_EQ(doc["totalPesewas"], t["totalPesewas"]);
    EXPECT_EQ(doc["partyId"], party_);
    EXPECT_EQ(doc["notes"], "Monthly retainer");
    EXPECT_NE(doc["status"], "Draft");
  }
  EXPECT_EQ(numbers, (std::set<std::string>{"INV-0001", "INV-0002", "INV-0003"}));
  EXPECT_EQ(dates, (std::set<std::string>{FirstOfMonth(2), FirstOfMonth(1), FirstOfMonth(0)}));

  // Devices pull them like any other change.
  auto pulled = Call("POST", "/sync/pull", {{"deviceId", "device-b"}, {"sinceVersion", 0}});
  ASSERT_EQ(pulled.status, 200) << pulled.body;
  int pulled_invoices = 0;
  for (const auto& c : pulled.data()["changes"]) {
    if (c["entityType"] == "invoice") ++pulled_invoices;
  }
  EXPECT_EQ(pulled_invoices, 3);

  // A second service process over the same database catches up at start-up: nothing is due.
  ServerProcess second(db_->url());
  auto again =
      server().Call("GET", "/recurring-invoices/" + id, nullptr, owner_.access_token, company_);
  EXPECT_EQ(again.data()["invoicesGenerated"], 3);
  EXPECT_EQ(SaleInvoices().size(), 3u);
  EXPECT_EQ(Call("GET", "/invoices/next-number?documentType=SaleInvoice").data()["nextNumber"],
            "INV-0004");
}

TEST_P(RecurringInvoices, PauseResumeEditAndDelete) {
  const json t = Call("POST", "/recurring-invoices", Body(FirstOfMonth(-1))).data();
  const std::string path = "/recurring-invoices/" + t["id"].get<std::string>();
  EXPECT_EQ(t["invoicesGenerated"], 0);
  EXPECT_EQ(t["nextRunDate"], FirstOfMonth(-1));

  auto paused = Call("POST", path + "/pause", json::object());
  ASSERT_EQ(paused.status, 200) << paused.body;
  EXPECT_FALSE(paused.data()["isActive"]);
  auto listed = Call("GET", "/recurring-invoices");
  ASSERT_EQ(listed.data().size(), 1u);
  EXPECT_FALSE(listed.data()[0]["isActive"]);
  EXPECT_TRUE(Call("POST", path + "/resume", json::object()).data()["isActive"]);

  json edit = Body(FirstOfMonth(-1));
  edit["dayOfMonth"] = 15;
  edit["endDate"] = FirstOfMonth(-1);  // ends before the 15th: nothing left to issue
  auto edited = Call("PUT", path, edit);
  ASSERT_EQ(edited.status, 200) << edited.body;
  EXPECT_EQ(edited.data()["dayOfMonth"], 15);
  EXPECT_FALSE(edited.data().contains("nextRunDate"));

  EXPECT_EQ(Call("DELETE", path).status, 200);
  EXPECT_EQ(Call("GET", path).status, 404);
  EXPECT_EQ(Call("DELETE", path).status, 404);
  EXPECT_EQ(Call("POST", path + "/pause", json::object()).status, 404);
}

TEST_P(RecurringInvoices, BadTemplatesAreRefusedWithTheirReason) {
  const auto with = [&](const char* key, json value) {
    json body = Body(FirstOfMonth(0));
    if (value.is_null()) {
      body.erase(key);
    } else {
      body[key] = std::move(value);
    }
    return body;
  };
  const std::pair<json, std::string> cases[] = {
      {with("dayOfMonth", 29), "dayOfMonth"},
      {with("dayOfMonth", 0), "dayOfMonth"},
      {with("dayOfMonth", "5"), "dayOfMonth"},
      {with("startDate", nullptr), "startDate"},
      {with("startDate", "2025-02-30"), "startDate"},
      {with("endDate", "2000-01-01"), "endDate"},
      {with("dueDateDaysAfter", -1), "dueDateDaysAfter"},
      {with("lineItems", json::array()), "lineItems"},
      {with("lineItems", {{{"description", "x"}, {"quantity", 1}, {"unitPricePesewas", -5}}}),
       "unitPricePesewas"},
      {with("lineItems", {{{"description", "x"}, {"quantity", 0}, {"unitPricePesewas", 5}}}),
       "quantity"},
      {with("lineItems",
            {{{"description", "x"}, {"quantity", 1}, {"unitPricePesewas", 5}, {"taxRate", "Low"}}}),
       "taxRate"},
      {with("partyId", "no-such-party"), "partyId"},
  };
  for (const auto& [body, field] : cases) {
    auto refused = Call("POST", "/recurring-invoices", body);
    EXPECT_EQ(refused.status, 400) << field << ": " << refused.body;
    EXPECT_EQ(refused.error_code(), "VALIDATION_ERROR") << field;
    EXPECT_NE(refused.body.find(field), std::string::npos) << refused.body;
  }
  // Left out, the due days are 30.
  auto made = Call("POST", "/recurring-invoices", with("dueDateDaysAfter", nullptr));
  ASSERT_EQ(made.status, 201) << made.body;
  EXPECT_EQ(made.data()["dueDateDaysAfter"], 30);
  EXPECT_EQ(Call("GET", "/recurring-invoices").data().size(), 1u);
}

TEST_P(RecurringInvoices, NeedTheirPermission) {
  auto invited =
      Call("POST", "/team/invite", {{"phoneNumber", "0551234567"}, {"role", "Salesperson"}});
  ASSERT_EQ(invited.status, 201) << invited.body;
  const auto salesperson = server().SignIn("0551234567");
  const json t = Call("POST", "/recurring-invoices", Body(FirstOfMonth(-1))).data();
  const std::string path = "/recurring-invoices/" + t["id"].get<std::string>();
  EXPECT_EQ(Call("GET", "/recurring-invoices", nullptr, salesperson.access_token).status, 403);
  EXPECT_EQ(Call("GET", path, nullptr, salesperson.access_token).status, 403);
  EXPECT_EQ(
      Call("POST", "/recurring-invoices", Body(FirstOfMonth(0)), salesperson.access_token).status,
      403);
  EXPECT_EQ(Call("DELETE", path, nullptr, salesperson.access_token).status, 403);
  // Another company's member cannot reach the template either.
  const auto stranger = server().SignIn("0201234567");
  const std::string other = server().CreateCompany(stranger, "Other Traders");
  EXPECT_EQ(server().Call("GET", path, nullptr, stranger.access_token, other).status, 404);
}

LUMENO_ON_BOTH_ENGINES(RecurringInvoices);

}  // namespace
}  // namespace lumeno::testing
