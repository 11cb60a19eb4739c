// The analytics calls against the real server on both engines: a first quarter of 2026 worked by
// hand (sales per month with the forecast, the top lists, regions), the cash-flow forecast and the
// health score on dates around today, who may ask, and bad input.

#include "domain/analytics.h"
#include "domain/records.h"
#include "http/http_fixture.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// Stamps the pushed records only. The figures tested here hang on the invoice, payment and expense
// dates, which are passed separately.
constexpr const char* kAt = "2026-01-01T09:00:00.000Z";

// Builds one entry of a sync push and adds the two timestamps to the payload, which must therefore
// be a JSON object or null. An empty object is enough for a delete. The payload arrives by value
// and is moved into the result, so the caller's object is unchanged.
json Change(const std::string& type, const std::string& id, json payload,
            const std::string& operation = "create") {
  payload["createdAt"] = kAt;
  payload["updatedAt"] = kAt;
  return {{"entityType", type},
          {"entityId", id},
          {"operation", operation},
          {"payload", std::move(payload)},
          {"clientTimestamp", kAt}};
}

// One document line, filled by position. Price is per unit in pesewas. Without an item_id the line
// is free text, and the product list then goes by its description.
struct Line {
  std::optional<std::string> item_id;
  std::string description;
  int64_t quantity;
  int64_t price;
};

// A document without levies (its rates recorded as 0), so its figures add up.
json Document(const std::string& id, const std::string& type, const std::string& status,
              const std::string& party, const std::string& date, const std::vector<Line>& lines,
              int64_t paid = 0, const std::optional<std::string>& due = std::nullopt) {
  json items = json::array();
  int64_t total = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    // Line ids are built from the document's id and the index, such as inv-3-l1, so they stay
    // distinct as long as the document ids are.
    json line = {{"id", id + "-l" + std::to_string(i)},
                 {"description", l.description},
                 {"quantity", l.quantity},
                 {"unitPricePesewas", l.price},
                 {"totalPesewas", l.quantity * l.price},
                 {"createdAt", kAt},
                 {"updatedAt", kAt}};
    // The key is left out, not sent as null, when the line has no item.
    if (l.item_id) line["itemId"] = *l.item_id;
    items.push_back(line);
    total += l.quantity * l.price;
  }
  // The totals come from the lines, so they can't drift apart. For inv-3: 4 x 5,000 + 1 x 10,000 =
  // 30,000 total, 10,000 paid, 20,000 balance. `paid` is only written down here; the matching
  // payment has to be pushed as well.
  json d = {{"documentType", type},     {"invoiceNumber", id},
            {"partyId", party},         {"invoiceDate", date},
            {"subtotalPesewas", total}, {"totalPesewas", total},
            {"paidPesewas", paid},      {"balancePesewas", total - paid},
            {"status", status},         {"createdByUserId", ""},
            {"lineItems", items}};
  if (due) d["dueDate"] = *due;
  return Change("invoice", id, d);
}

json Party(const std::string& id, const std::string& name,
           const std::optional<std::string>& region) {
  json p = {{"name", name}, {"type", "Customer"}};
  // A party without a region lacks the key altogether, which is how party-c ends up under
  // "Unspecified".
  if (region) p["region"] = *region;
  return Change("party", id, p);
}

// A payment of party-a's, against `document` when one is named (a document's paid amount is
// what its payments add up to).
json Payment(const std::string& id, const std::string& direction, int64_t amount,
             const std::string& date, const std::optional<std::string>& document = std::nullopt) {
  // The tests here push no record for account-1, yet Push() expects these payments to be accepted.
  // The cash-flow test doesn't push party-a either.
  json payment = {{"direction", direction},  {"partyId", "party-a"}, {"accountId", "account-1"},
                  {"amountPesewas", amount}, {"paymentDate", date},  {"paymentMethod", "Cash"},
                  {"createdByUserId", ""}};
  if (document) payment["invoiceId"] = *document;
  return Change("payment", id, payment);
}

// Sets up an owner with a new company for each test. Data goes in through Push(), in the way a
// device would send it, and the analytics are read back through Get(), so the figures cover the
// whole way from sync to report.
class Analytics : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    // The skip in the base SetUp ends only that function; the server must not be used after it.
    if (IsSkipped()) return;
    owner_ = server().SignIn("0241234567");
    company_ = server().CreateCompany(owner_, "Kofi Traders");
    // The first ten characters of the instant are its date, YYYY-MM-DD. It is read once, so the
    // dates a test counts back from today share one starting day.
    today_ = FormatInstant(SystemClock().Now()).substr(0, 10);
  }
  // An empty token means the owner's, so a call without credentials has to go to the server
  // directly.
  HttpAnswer Get(const std::string& path, const std::string& token = "") {
    return server().Call("GET", path, nullptr, token.empty() ? owner_.access_token : token,
                         company_);
  }
  // Returns void because the ASSERTs need it. A failed one leaves only this function, so the
  // calling test continues and its later checks may fail too.
  void Push(const std::vector<json>& changes) {
    auto a = server().Call("POST", "/sync/push", {{"deviceId", "d"}, {"changes", json(changes)}},
                           owner_.access_token, company_);
    ASSERT_EQ(a.status, 200) << a.body;
    // Refused changes are listed in an answer that still has status 200, so the status alone would
    // not show that a record is absent.
    ASSERT_EQ(a.data()["rejected"], json::array()) << a.body;
  }
  // Four customers, two items, and the first quarter of 2026's documents: the counted ones and
  // one of each kind that must not count.
  void SeedQuarter() {
    // The parties and items go in a push of their own, ahead of the documents that name them.
    Push({Party("party-a", "Ama Serwaa", "Greater Accra"),
          Party("party-b", "Kofi Mensah", "Ashanti"), Party("party-c", "Esi Owusu", std::nullopt),
          Party("party-d", "Yaw Boateng", "Greater Accra"),
          Change("item", "item-1",
                 {{"name", "Rice 5kg"}, {"type", "Product"}, {"salePricePesewas", 5000}}),
          Change("item", "item-2",
                 {{"name", "Cooking Oil"}, {"type", "Product"}, {"salePricePesewas", 20000}})});
    const Line rice{"item-1", "Rice", 1, 5000};
    // The description differs from the item's name, "Cooking Oil", on purpose: the product list
    // shows which of the two it uses.
    const Line oil{"item-2", "Cooking oil 5L", 1, 20000};
    // Works on a copy, so `rice` and `oil` keep a quantity of 1. It sets the quantity and does not
    // multiply the one already there.
    auto times = [](Line l, int64_t q) {
      l.quantity = q;
      return l;
    };
    // The counted documents come to 10,000 + 20,000 + 30,000 + 40,000 - 5,000 + 15,000 = 110,000.
    // Customers, products and regions each divide this same sum, so changing a document here means
    // reworking the expected figures of all three lists and of the monthly trend.
    Push({
        Document("inv-1", "SaleInvoice", "Sent", "party-a", "2026-01-10", {times(rice, 2)}),
        Document("inv-2", "SaleInvoice", "Paid", "party-b", "2026-01-20", {oil}, 20000),
        Document("inv-3", "SaleInvoice", "PartiallyPaid", "party-a", "2026-02-05",
                 {times(rice, 4), {std::nullopt, "Delivery", 1, 10000}}, 10000),
        Document("inv-4", "SaleInvoice", "Sent", "party-c", "2026-02-14", {times(oil, 2)}),
        Document("cn-1", "CreditNote", "Sent", "party-a", "2026-03-03", {rice}),
        Document("inv-5", "SaleInvoice", "Sent", "party-d", "2026-03-15", {times(rice, 3)}),
        // None of these count: a draft, a void invoice, an estimate, a purchase bill, a draft
        // credit note and an invoice before the period.
        Document("draft-1", "SaleInvoice", "Draft", "party-b", "2026-03-01", {times(oil, 5)}),
        Document("void-1", "SaleInvoice", "Void", "party-c", "2026-02-01", {times(oil, 4)}),
        Document("est-1", "Estimate", "Sent", "party-a", "2026-02-01", {times(oil, 3)}),
        Document("bill-1", "PurchaseBill", "Sent", "party-b", "2026-02-01", {times(rice, 9)}),
        Document("cn-draft", "CreditNote", "Draft", "party-c", "2026-02-20", {oil}),
        Document("inv-old", "SaleInvoice", "Sent", "party-b", "2025-12-20", {times(oil, 7)}),
        Payment("pay-2", "In", 20000, "2026-01-25", "inv-2"),
        Payment("pay-3", "In", 10000, "2026-02-10", "inv-3"),
    });
  }
  // A member of the company with `role`.
  std::string Member(const std::string& phone, domain::Role role) {
    // The user signs in over HTTP, while the membership is written directly to the store. The
    // Membership values are matched by position.
    const auto who = server().SignIn(phone);
    domain::Membership m{company_,     "",           who.user_id, role,
                         std::nullopt, std::nullopt, true,        FromMillis(1)};
    // If this failed, a 403 for the salesperson could come from not being a member and not from
    // the role.
    EXPECT_TRUE(OpenSameStore()->AddMember(m).ok());
    return who.access_token;
  }
  // The first day of the month `months` away from this one, plus `day` - 1 days.
  std::string InMonth(int64_t months, int day) const {
    // With today in May 2026, InMonth(-1, 10) is 2026-04-10. Days up to 28 fit in every month; a
    // higher one could run into the next month and shift the expected totals.
    return domain::AddDays(domain::FirstDayOf(domain::AddMonths(domain::MonthOf(today_), months)),
                           day - 1);
  }

  // The owner's token is what Get() and Push() sign in with.
  ServerProcess::Session owner_;
  std::string company_;
  // The base for the dates that must move with the calendar, since the cash-flow forecast and the
  // health score look back from the current day.
  std::string today_;
};

// Runs from the first day of January to the last of March, so all three months are whole and take
// part in the fit. It has no leading "?" or "&"; the callers add them.
const char* kQuarter = "fromDate=2026-01-01&toDate=2026-03-31";

TEST_P(Analytics, SalesTrendsSumEachMonthAndExtendTheLine) {
  SeedQuarter();
  // January 10,000 + 20,000; February 30,000 + 40,000; March 15,000 less the 5,000 credit note.
  // The line through 30,000, 70,000, 10,000 is 46,666.67 - 10,000 x: 16,666.67 at x = 3,
  // 6,666.67 at 4, and below zero at 5.
  auto a = Get(std::string("/analytics/sales-trends?") + kQuarter +
               "&granularity=Monthly&forecastPeriods=3");
  ASSERT_EQ(a.status, 200) << a.body;
  // The least-squares line passes through the mean, 110,000 / 3 = 36,666.67 at x = 1, with a slope
  // of (10,000 - 30,000) / 2 = -10,000. Results are rounded to whole pesewas, so 16,666.67 becomes
  // 16,667. At x = 5 the line gives -3,333.33, which is shown as 0.
  const json expected = json::array({
      {{"period", "2026-01"}, {"revenuePesewas", 30000}, {"isForecast", false}},
      {{"period", "2026-02"}, {"revenuePesewas", 70000}, {"isForecast", false}},
      {{"period", "2026-03"}, {"revenuePesewas", 10000}, {"isForecast", false}},
      {{"period", "2026-04"}, {"revenuePesewas", 16667}, {"isForecast", true}},
      {{"period", "2026-05"}, {"revenuePesewas", 6667}, {"isForecast", true}},
      {{"period", "2026-06"}, {"revenuePesewas", 0}, {"isForecast", true}},
  });
  EXPECT_EQ(a.data()["periods"], expected);

  // Months cut short by the dates are shown but not fitted: only February is whole here, so the
  // forecast is flat at 70,000. January keeps only inv-2; March only the credit note.
  auto part =
      Get("/analytics/sales-trends?fromDate=2026-01-15&toDate=2026-03-10&forecastPeriods=1");
  ASSERT_EQ(part.status, 200) << part.body;
  // A recorded month may be negative: March holds only the credit note of 5,000. The stop at zero
  // applies to forecasts and not to real figures.
  const json cut = json::array({
      {{"period", "2026-01"}, {"revenuePesewas", 20000}, {"isForecast", false}},
      {{"period", "2026-02"}, {"revenuePesewas", 70000}, {"isForecast", false}},
      {{"period", "2026-03"}, {"revenuePesewas", -5000}, {"isForecast", false}},
      {{"period", "2026-04"}, {"revenuePesewas", 70000}, {"isForecast", true}},
  });
  EXPECT_EQ(part.data()["periods"], cut);

  // No dates: from the first day of the month six months back to today, three forecast months.
  auto fallback = Get("/analytics/sales-trends?fromDate=&toDate=");
  // Both dates are sent but empty, and that counts as not giving them rather than as a bad date.
  ASSERT_EQ(fallback.status, 200) << fallback.body;
  const auto& periods = fallback.data()["periods"];
  // Six earlier months, the current one and three forecast months make 10. Index 6 is therefore
  // the current month and index 7 the first forecast.
  ASSERT_EQ(periods.size(), 10u);
  EXPECT_EQ(periods[0]["period"], domain::AddMonths(domain::MonthOf(today_), -6));
  EXPECT_EQ(periods[6]["period"], domain::MonthOf(today_));
  EXPECT_EQ(periods[7]["isForecast"], true);
}

TEST_P(Analytics, TopListsRankNetSalesAndRespectTheirLength) {
  SeedQuarter();
  auto customers = Get(std::string("/analytics/top-customers?") + kQuarter + "&top=8");
  ASSERT_EQ(customers.status, 200) << customers.body;
  // Ama Serwaa has 10,000 + 30,000 - 5,000 = 35,000. The credit note lowers her revenue but is not
  // counted as an invoice, so invoiceCount stays 2. The order is by revenue, highest first.
  EXPECT_EQ(customers.data()["customers"], json::parse(R"([
              {"name": "Esi Owusu", "revenuePesewas": 40000, "invoiceCount": 1},
              {"name": "Ama Serwaa", "revenuePesewas": 35000, "invoiceCount": 2},
              {"name": "Kofi Mensah", "revenuePesewas": 20000, "invoiceCount": 1},
              {"name": "Yaw Boateng", "revenuePesewas": 15000, "invoiceCount": 1}])"));
  auto two = Get(std::string("/analytics/top-customers?") + kQuarter + "&top=2");
  // The cut is made after ranking: Esi Owusu with 40,000 and Ama Serwaa with 35,000 remain.
  ASSERT_EQ(two.data()["customers"].size(), 2u);
  EXPECT_EQ(two.data()["customers"][1]["name"], "Ama Serwaa");
  EXPECT_EQ(Get(std::string("/analytics/top-customers?") + kQuarter + "&top=100000").status, 200)
      << "a long list is cut, not refused";

  // Items by their record's name; a line without an item by its description. Rice: 2 + 4 - 1 + 3.
  auto products = Get(std::string("/analytics/top-products?") + kQuarter);
  ASSERT_EQ(products.status, 200) << products.body;
  const auto& list = products.data()["products"];
  ASSERT_EQ(list.size(), 3u) << products.body;
  EXPECT_EQ(list[0]["name"], "Cooking Oil");
  // One from inv-2 and two from inv-4, 3 x 20,000. The draft, void, estimate and older documents
  // hold many more of this item, so counting one of them by mistake would show here at once.
  EXPECT_EQ(list[0]["revenuePesewas"], 60000);
  EXPECT_EQ(list[0]["quantitySold"].get<double>(), 3);
  EXPECT_EQ(list[1]["name"], "Rice 5kg");
  // 8 x 5,000. The credit note takes away both its quantity and its amount.
  EXPECT_EQ(list[1]["revenuePesewas"], 40000);
  EXPECT_EQ(list[1]["quantitySold"].get<double>(), 8);
  // Comes from the free-text line of inv-3, which has no item record to take a name from.
  EXPECT_EQ(list[2]["name"], "Delivery");
  EXPECT_EQ(list[2]["revenuePesewas"], 10000);
  EXPECT_EQ(
      Get(std::string("/analytics/top-products?") + kQuarter + "&top=1").data()["products"].size(),
      1u);

  // Regions as the parties hold them; parties without one together.
  auto regions = Get(std::string("/analytics/revenue-by-region?") + kQuarter);
  ASSERT_EQ(regions.status, 200) << regions.body;
  // Greater Accra joins Ama Serwaa's net 35,000 with Yaw Boateng's 15,000. partyCount counts
  // parties, not documents, so it is 2 although three invoices and a credit note lie behind it.
  EXPECT_EQ(regions.data()["regions"], json::parse(R"([
              {"region": "Greater Accra", "revenuePesewas": 50000, "partyCount": 2},
              {"region": "Unspecified", "revenuePesewas": 40000, "partyCount": 1},
              {"region": "Ashanti", "revenuePesewas": 20000, "partyCount": 1}])"));

  // A period without sales: empty lists.
  const std::string empty = "fromDate=2024-01-01&toDate=2024-02-01";
  // The period ends before the oldest seeded document, inv-old of December 2025, so even the
  // excluded ones can't reach it.
  EXPECT_EQ(Get("/analytics/top-customers?" + empty).data()["customers"], json::array());
  EXPECT_EQ(Get("/analytics/top-products?" + empty).data()["products"], json::array());
  EXPECT_EQ(Get("/analytics/revenue-by-region?" + empty).data()["regions"], json::array());
}

TEST_P(Analytics, CashFlowForecastExtendsTheWholeMonthsSinceTheFirstMovement) {
  // The caller passes the query with its "?", or an empty string to get the defaults.
  auto forecast = [&](const std::string& q) { return Get("/analytics/cash-flow-forecast" + q); };
  EXPECT_EQ(forecast("").data()["periods"], json::array()) << "nothing recorded yet";
  // This payment stays and forms part of last month's inflow: with p-4 below it makes 30,000 +
  // 10,000 = 40,000.
  Push({Payment("p-1", "In", 30000, InMonth(-1, 10))});
  EXPECT_EQ(forecast("").data()["periods"], json::array()) << "one whole month is not enough";

  // Two months back: 30,000 in, 10,000 out; last month 40,000 in, 20,000 out (a payment and an
  // expense). The lines rise by 10,000 a month; this month is n = 2, the next n = 3.
  Push({Payment("p-2", "In", 30000, InMonth(-2, 10)), Payment("p-3", "Out", 10000, InMonth(-2, 12)),
        Payment("p-4", "In", 10000, InMonth(-1, 20)),
        Change("expense", "e-1",
               {{"categoryId", "cat-1"},
                {"accountId", "account-1"},
                {"amountPesewas", 20000},
                {"expenseDate", InMonth(-1, 5)},
                {"paymentMethod", "Cash"},
                {"createdByUserId", ""}}),
        // Neither counts: this month is not whole, and a deleted payment moved nothing.
        Payment("p-now", "In", 999900, InMonth(0, 1)),
        Payment("p-gone", "Out", 555500, InMonth(-1, 3))});
  // The delete goes in a second push, after the payment has been accepted, so it removes a stored
  // record. If it were ignored, last month's outflow would be 555,500 too high.
  Push({Change("payment", "p-gone", json::object(), "delete")});

  auto a = forecast("?forecastMonths=2");
  ASSERT_EQ(a.status, 200) << a.body;
  // With n counted from two months back, inflow is 30,000 + 10,000 n and outflow 10,000 + 10,000
  // n. For n = 3 that gives 60,000 and 40,000, for n = 4 70,000 and 50,000. The current month, n =
  // 2, is neither fitted nor listed.
  const json expected = json::array({
      {{"period", domain::AddMonths(domain::MonthOf(today_), 1)},
       {"projectedInflowPesewas", 60000},
       {"projectedOutflowPesewas", 40000},
       {"netPesewas", 20000}},
      {{"period", domain::AddMonths(domain::MonthOf(today_), 2)},
       {"projectedInflowPesewas", 70000},
       {"projectedOutflowPesewas", 50000},
       {"netPesewas", 20000}},
  });
  EXPECT_EQ(a.data()["periods"], expected);
  EXPECT_EQ(forecast("").data()["periods"].size(), 6u) << "six months unless asked otherwise";
}

TEST_P(Analytics, HealthScoreReadsTheLastNinetyDays) {
  // Offsets count from today, so day(-10) is ten days ago and day(-100) falls in the earlier of
  // the two 90-day windows.
  const auto day = [&](int64_t d) { return domain::AddDays(today_, d); };
  Push({Party("party-a", "Ama Serwaa", std::nullopt)});
  // Recent: 100,000 billed, half paid, 5 days overdue. The 90 days before: 50,000.
  Push({Document("h-1", "SaleInvoice", "PartiallyPaid", "party-a", day(-10),
                 {{std::nullopt, "Consulting", 1, 100000}}, 50000, day(-5)),
        Document("h-2", "SaleInvoice", "Paid", "party-a", day(-100),
                 {{std::nullopt, "Consulting", 1, 50000}}, 50000),
        Document("h-draft", "SaleInvoice", "Draft", "party-a", day(-3),
                 {{std::nullopt, "Consulting", 1, 900000}}),
        Payment("h-1-in", "In", 50000, day(-4), "h-1"),
        Payment("h-2-in", "In", 50000, day(-100), "h-2"), Payment("h-in", "In", 10000, day(-3)),
        Payment("h-out", "Out", 40000, day(-2))});
  // Cash in is 50,000 from h-1-in plus 10,000 from h-in. h-2-in is 100 days old and stays out. The
  // draft of 900,000 would upset collection and growth if it were counted.
  auto a = Get("/analytics/health-score");
  ASSERT_EQ(a.status, 200) << a.body;
  // Collected 50 %; 60,000 in for 40,000 out scores 75; all owed is 1-30 days late: 75; sales
  // doubled: 100. Mean 75.
  EXPECT_EQ(a.data(), json::parse(R"({
    "overallScore": 75,
    "revenue": {"name": "Revenue Collection", "score": 50},
    "cashFlow": {"name": "Cash Flow", "score": 75},
    "receivables": {"name": "Receivables", "score": 75},
    "growth": {"name": "Sales Growth", "score": 100},
    "recommendations": [
      "Only 50% of the last 90 days' sales has been collected. Follow up on unpaid invoices."]
  })"))
      << a.body;
}

TEST_P(Analytics, OnlyMembersWhoMayViewReportsAreAnswered) {
  // The paths carry no query and the company has no records, so the 200s also show that each call
  // works on its defaults and on empty data.
  const std::vector<std::string> paths = {
      "/analytics/health-score", "/analytics/sales-trends",      "/analytics/top-customers",
      "/analytics/top-products", "/analytics/revenue-by-region", "/analytics/cash-flow-forecast"};
  const std::string sales = Member("0551234567", domain::Role::kSalesperson);
  const std::string manager = Member("0201234567", domain::Role::kManager);
  for (const auto& path : paths) {
    EXPECT_EQ(Get(path).status, 200) << path;
    EXPECT_EQ(Get(path, manager).status, 200) << path;
    EXPECT_EQ(Get(path, sales).status, 403) << path;
    // Calls the server directly because Get() would put the owner's token in place of the empty
    // one.
    EXPECT_EQ(server().Call("GET", path, nullptr, "", company_).status, 401) << path;
    // Here the user is signed in but names no company, which is answered as a bad request and not
    // as a missing permission.
    EXPECT_EQ(server().Call("GET", path, nullptr, owner_.access_token, "").status, 400) << path;
  }
}

TEST_P(Analytics, BadInputIsRefusedClearly) {
  // The path includes its query; the message must match the first error word for word.
  struct Case {
    std::string path;
    std::string message;
  };
  // -1 and 25 lie just outside the allowed 0 to 24. January 2000 to January 2026 touches 313
  // months, over the limit of 240. The twenty-digit number doesn't fit in 64 bits, so it is
  // reported as not being a whole number and not as out of range. `top` has only a lower bound
  // here, as a huge value is accepted and cut.
  const Case cases[] = {
      {"/analytics/sales-trends?fromDate=2026-13-01", "fromDate must be a date (YYYY-MM-DD)"},
      {"/analytics/top-customers?toDate=yesterday", "toDate must be a date (YYYY-MM-DD)"},
      {"/analytics/top-products?fromDate=2026-03-01&toDate=2026-02-01",
       "fromDate must not be after toDate"},
      {"/analytics/revenue-by-region?fromDate=2000-01-01&toDate=2026-01-01",
       "The period can cover at most 240 months"},
      {"/analytics/sales-trends?granularity=Weekly", "granularity must be Monthly"},
      {"/analytics/sales-trends?forecastPeriods=-1", "forecastPeriods must be from 0 to 24"},
      {"/analytics/sales-trends?forecastPeriods=25", "forecastPeriods must be from 0 to 24"},
      {"/analytics/sales-trends?forecastPeriods=2.5", "forecastPeriods must be a whole number"},
      {"/analytics/top-customers?top=0", "top must be at least 1"},
      {"/analytics/top-products?top=eight", "top must be a whole number"},
      {"/analytics/cash-flow-forecast?forecastMonths=0", "forecastMonths must be from 1 to 24"},
      {"/analytics/cash-flow-forecast?forecastMonths=99999999999999999999",
       "forecastMonths must be a whole number"},
  };
  for (const auto& c : cases) {
    auto a = Get(c.path);
    EXPECT_EQ(a.status, 400) << c.path;
    EXPECT_EQ(a.error_code(), "VALIDATION_ERROR") << c.path;
    EXPECT_EQ(a.json["errors"][0]["message"], c.message) << c.path;
  }
}

// Instantiates the TEST_P cases above; without it they would not run.
LUMENO_ON_BOTH_ENGINES(Analytics);

}  // namespace
}  // namespace lumeno::testing
