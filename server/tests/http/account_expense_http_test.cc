// Accounts and expenses against the real server: an account's balance from its opening balance,
// payments and expenses (the worked example of docs/accounts.md), the expense calls with their
// checks and filters, categories, the sync log that carries both to devices, and who may do what.

#include <string>

#include "domain/records.h"
#include "http/http_fixture.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// One fixed instant stamps the pushed changes, so the payments sent here don't depend on the clock
// of the machine running the test.
constexpr const char* kAt = "2026-01-05T09:00:00.000Z";

// Wraps a payment as one entry of a sync push. The id goes in twice, as entityId and inside the
// payload, and the two must agree. A "delete" carries the same full payload as a "create"; only
// the operation tells them apart.
json PaymentChange(const std::string& id, const std::string& direction, const std::string& party,
                   const std::string& account, int64_t amount,
                   const std::string& operation = "create") {
  json payload = {{"id", id},
                  {"direction", direction},
                  {"partyId", party},
                  {"accountId", account},
                  {"amountPesewas", amount},
                  {"paymentDate", "2026-02-01"},
                  {"paymentMethod", "MobileMoney"},
                  {"createdByUserId", ""},
                  {"createdAt", kAt},
                  {"updatedAt", kAt}};
  return {{"entityType", "payment"},
          {"entityId", id},
          {"operation", operation},
          {"payload", payload},
          {"clientTimestamp", kAt}};
}

// The body comes in by value, so the caller's object stays as it was. update() works on top-level
// keys: it overwrites those present and adds the others. A null among the changes is stored as
// null and does not remove the key; dropping a field takes erase().
json With(json body, const json& changes) {
  body.update(changes);
  return body;
}

// Gives each test a signed-in owner with a new company, so the listings and counts start from
// nothing but what the test itself makes. Tests set up their data through Made() and then read it
// back or try refusals through Call().
class AccountsAndExpenses : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    // A skip raised in the base SetUp returns only from that function. Without this check the code
    // below would go on to use the server in a skipped test.
    if (IsSkipped()) return;
    owner_ = server().SignIn("0241234567");
    company_ = server().CreateCompany(owner_, "Kofi Traders");
  }
  HttpAnswer Call(const std::string& method, const std::string& path, const json& body = nullptr,
                  const std::string& token = "") const {
    // An empty token stands for the owner, so this helper cannot send a request without
    // credentials. The company is the fixture's even when another user's token is passed, which is
    // what the permission test builds on.
    return server().Call(method, path, body, token.empty() ? owner_.access_token : token, company_);
  }
  // Posts a body that must be accepted and returns the new id. The check is an EXPECT because
  // ASSERT macros need a function returning void; after a failure the test therefore goes on with
  // an empty id.
  std::string Made(const std::string& path, const json& body) const {
    auto a = Call("POST", path, body);
    EXPECT_EQ(a.status, 201) << path << ": " << a.body;
    return a.ok() ? a.data()["id"].get<std::string>() : "";
  }
  // A valid cedi expense: no currency, rate or foreign amount is set. Amounts are whole pesewas,
  // so 12345 means 123.45. The filter test relies on the date 2026-02-03, and the refusal cases
  // each spoil one field of this body.
  json Expense(const std::string& category, const std::string& account, int64_t amount) const {
    return {{"categoryId", category}, {"accountId", account},        {"amountPesewas", amount},
            {"vatPesewas", 0},        {"expenseDate", "2026-02-03"}, {"paymentMethod", "Cash"},
            {"description", "Fuel"}};
  }
  // Signs a user in over HTTP but writes the membership straight into the store the server works
  // on, so no invitation call is involved. The const_cast is there because OpenSameStore() is
  // called from a const method.
  ServerProcess::Session SignInMember(const std::string& phone, domain::Role role) const {
    auto member = server().SignIn(phone);
    auto store = const_cast<AccountsAndExpenses*>(this)->OpenSameStore();
    // The values are matched by position, so their order has to follow the fields of
    // domain::Membership.
    domain::Membership m{company_,     "",           member.user_id, role,
                         std::nullopt, std::nullopt, true,           FromMillis(1)};
    // This has to hold for the later 403s to mean anything: someone who is no member of the
    // company gets 403 as well, so a failed insert would look like a refusal by role.
    EXPECT_TRUE(store->AddMember(m).ok());
    return member;
  }

  // Set in SetUp. Its access token is the default for Call(), and its user id is what
  // createdByUserId is compared with.
  ServerProcess::Session owner_;
  // Id of the company made in SetUp; Call() sends it with each request.
  std::string company_;
};

TEST_P(AccountsAndExpenses, BalanceFollowsTheWorkedExample) {
  const std::string momo = Made("/accounts", {{"name", "MTN MoMo"},
                                              {"type", "MobileMoney"},
                                              {"openingBalancePesewas", 50000},
                                              {"isDefault", true}});
  const std::string till = Made("/accounts", {{"name", "Cash Register"}, {"type", "Cash"}});
  const std::string party = Made("/parties", {{"name", "Ama Mensah"}, {"type", "Both"}});
  const std::string fuel = Made("/expense-categories", {{"name", "Fuel"}});

  // One batch holds payments of both accounts, and pay-gone's delete comes after its create, so
  // the 99,900 is first recorded and then withdrawn. If the deletion were not honoured, the
  // balance below would be 99,900 too high.
  auto pushed = Call("POST", "/sync/push",
                     {{"deviceId", "device-a"},
                      {"changes", json::array({
                                      PaymentChange("pay-in", "In", party, momo, 20000),
                                      PaymentChange("pay-out", "Out", party, momo, 7500),
                                      PaymentChange("pay-gone", "In", party, momo, 99900),
                                      PaymentChange("pay-gone", "In", party, momo, 0, "delete"),
                                      PaymentChange("pay-till", "In", party, till, 3000),
                                  })}});
  ASSERT_EQ(pushed.status, 200) << pushed.body;
  // A push can be answered with 200 and still refuse single changes, which it lists here. Without
  // this check a refused payment would only show up as a puzzling balance further down.
  ASSERT_EQ(pushed.data()["rejected"], json::array()) << pushed.body;
  // The expense is made through its own endpoint while the payments came by push, so the balance
  // has to bring both routes together.
  Made("/expenses", Expense(fuel, momo, 12345));

  // 500.00 + 200.00 - 75.00 - 123.45 = 501.55; the deleted payment and the till's never count.
  auto one = Call("GET", "/accounts/" + momo);
  // An ASSERT, since the lines below read fields that an error answer would not hold.
  ASSERT_EQ(one.status, 200) << one.body;
  EXPECT_EQ(one.data()["balancePesewas"], 50155);
  EXPECT_EQ(one.data()["openingBalancePesewas"], 50000);

  // The unpaged list, by name, carries the same figures.
  auto list = Call("GET", "/accounts");
  ASSERT_EQ(list.status, 200) << list.body;
  ASSERT_EQ(list.data().size(), 2u);
  EXPECT_EQ(list.data()[0]["name"], "Cash Register");
  // The till was made without an opening balance, which counts as 0, so its balance is just the
  // 3,000 of pay-till.
  EXPECT_EQ(list.data()[0]["balancePesewas"], 3000);
  EXPECT_EQ(list.data()[1]["balancePesewas"], 50155);

  // Editing never changes the opening balance or the currency.
  auto edit = Call("PUT", "/accounts/" + momo,
                   {{"name", "MoMo"},
                    {"type", "MobileMoney"},
                    {"isDefault", true},
                    {"openingBalancePesewas", 1},
                    {"currencyCode", "USD"}});
  ASSERT_EQ(edit.status, 200) << edit.body;
  EXPECT_EQ(edit.data()["openingBalancePesewas"], 50000);
  EXPECT_FALSE(edit.data().contains("currencyCode"));
  // Had the opening balance of 1 been taken over, this would be 1 + 20,000 - 7,500 - 12,345 = 156.
  EXPECT_EQ(edit.data()["balancePesewas"], 50155);
}

TEST_P(AccountsAndExpenses, OnlyOneAccountStaysDefault) {
  // Both accounts ask to be the default. The one created later wins, and the flag is taken off the
  // earlier one rather than the second request being refused.
  Made("/accounts", {{"name", "A"}, {"type", "Cash"}, {"isDefault", true}});
  Made("/accounts", {{"name", "B"}, {"type", "Bank"}, {"isDefault", true}});
  auto list = Call("GET", "/accounts").data();
  // The list comes sorted by name, so index 0 is A and index 1 is B.
  EXPECT_EQ(list[0]["isDefault"], false) << list.dump();
  EXPECT_EQ(list[1]["isDefault"], true) << list.dump();
}

TEST_P(AccountsAndExpenses, ExpensesAreCheckedFilteredAndAnsweredWithNames) {
  const std::string momo = Made("/accounts", {{"name", "MTN MoMo"}, {"type", "MobileMoney"}});
  // The blanks around the name are deliberate: the expense read back further down must show
  // "Fuel", which proves that names are trimmed when stored.
  const std::string fuel = Made("/expense-categories", {{"name", "  Fuel  "}});
  const std::string rent = Made("/expense-categories", {{"name", "Rent"}});

  struct Case {
    const char* what;
    json body;
  };
  // Each body departs from a valid expense in a single field, so a 400 can be put down to that
  // field alone. The account and category ids used elsewhere in the body are real ones.
  const Case refused[] = {
      {"no category", Expense("", momo, 100)},
      {"unknown category", Expense("nope", momo, 100)},
      {"no account", Expense(fuel, "", 100)},
      {"unknown account", Expense(fuel, "nope", 100)},
      {"zero amount", Expense(fuel, momo, 0)},
      {"unknown method", With(Expense(fuel, momo, 100), {{"paymentMethod", "Barter"}})},
      {"bad date", With(Expense(fuel, momo, 100), {{"expenseDate", "03/02/2026"}})},
      {"negative VAT", With(Expense(fuel, momo, 100), {{"vatPesewas", -1}})},
      {"unknown party", With(Expense(fuel, momo, 100), {{"partyId", "nope"}})},
  };
  // Only EXPECTs are used here, so one wrongly accepted case does not hide the results of the
  // others; the case's label names it in the output.
  for (const auto& c : refused) {
    auto a = Call("POST", "/expenses", c.body);
    EXPECT_EQ(a.status, 400) << c.what << ": " << a.body;
    EXPECT_EQ(a.error_code(), "VALIDATION_ERROR") << c.what;
  }
  // Refusal must also mean that nothing was stored. The filter checks below list exactly two
  // expenses and would break on a leftover.
  EXPECT_EQ(Call("GET", "/expenses").json["meta"]["totalCount"], 0);

  // A USD expense keeps its currency, rate and foreign amount beside the GHS amount.
  json usd = Expense(fuel, momo, 15500);
  // The figures agree with each other: 1000 cents at 15.5 make 15,500 pesewas, the amount already
  // in the body.
  usd.update({{"currencyCode", "USD"}, {"exchangeRate", 15.5}, {"foreignAmountMinorUnits", 1000}});
  const std::string first = Made("/expenses", usd);
  json rent_body = Expense(rent, momo, 200000);
  rent_body.update({{"expenseDate", "2026-03-01"}, {"description", "March rent"}});
  // The field is removed instead of set to 0, so the later check on this expense shows that a
  // missing VAT is read back as 0.
  rent_body.erase("vatPesewas");
  const std::string second = Made("/expenses", rent_body);

  auto got = Call("GET", "/expenses/" + first).data();
  // The request held only ids. The two names are looked up by the server for the answer.
  EXPECT_EQ(got["categoryName"], "Fuel");
  EXPECT_EQ(got["accountName"], "MTN MoMo");
  EXPECT_EQ(got["currencyCode"], "USD");
  EXPECT_EQ(got["exchangeRate"], 15.5);
  EXPECT_EQ(got["foreignAmountMinorUnits"], 1000);
  // The body names no creator; the server takes it from the signed-in user.
  EXPECT_EQ(got["createdByUserId"], owner_.user_id);
  EXPECT_EQ(Call("GET", "/expenses/" + second).data()["vatPesewas"], 0);

  struct Filter {
    std::string query;
    std::vector<std::string> ids;
  };
  // The first expense is dated 2026-02-03 and the second 2026-03-01, so fromDate=2026-02-04 leaves
  // the second and toDate=2026-02-28 the first. "march" finds "March rent", so case does not
  // matter. Pages count from 1: with one row per page, page 2 holds the older expense.
  const Filter filters[] = {
      {"", {second, first}},  // newest first
      {"?categoryId=" + rent, {second}},
      {"?fromDate=2026-02-04", {second}},
      {"?toDate=2026-02-28", {first}},
      {"?search=march", {second}},
      {"?search=fuel", {first}},  // the category's name
      {"?pageSize=1&page=2", {first}},
  };
  for (const auto& f : filters) {
    auto a = Call("GET", "/expenses" + f.query);
    ASSERT_EQ(a.status, 200) << f.query << ": " << a.body;
    std::vector<std::string> ids;
    for (const auto& row : a.data()) ids.push_back(row["id"]);
    // Whole vectors are compared, so the order and the absence of other rows are checked too.
    EXPECT_EQ(ids, f.ids) << f.query;
  }
  EXPECT_EQ(Call("GET", "/expenses?fromDate=soon").status, 400);

  // An update replaces the form's fields; going back to GHS drops the foreign ones.
  auto put = Call("PUT", "/expenses/" + first, Expense(fuel, momo, 900));
  ASSERT_EQ(put.status, 200) << put.body;
  EXPECT_EQ(put.data()["amountPesewas"], 900);
  EXPECT_FALSE(put.data().contains("currencyCode"));
  EXPECT_EQ(put.data()["createdByUserId"], owner_.user_id);

  // A category in use stays; once its expense is gone it can go.
  EXPECT_EQ(Call("DELETE", "/expense-categories/" + rent).status, 409);
  EXPECT_EQ(Call("DELETE", "/expenses/" + second).status, 200);
  EXPECT_EQ(Call("GET", "/expenses/" + second).status, 404);
  EXPECT_EQ(Call("DELETE", "/expense-categories/" + rent).status, 200);

  auto categories = Call("GET", "/expense-categories");
  ASSERT_EQ(categories.status, 200);
  // Wrapping the first row of a fresh listing in an array makes this a check that exactly one
  // category is left.
  EXPECT_EQ(categories.data(), json::array({Call("GET", "/expense-categories").data()[0]}));
  EXPECT_EQ(categories.data()[0]["name"], "Fuel");
  EXPECT_EQ(Call("PUT", "/expense-categories/" + fuel, {{"name", " "}}).status, 400);
  EXPECT_EQ(Call("PUT", "/expense-categories/" + fuel, {{"name", "Transport"}}).data()["name"],
            "Transport");
}

TEST_P(AccountsAndExpenses, ChangesReachDevicesThroughTheLog) {
  const std::string momo = Made("/accounts", {{"name", "MTN MoMo"}, {"type", "MobileMoney"}});
  const std::string fuel = Made("/expense-categories", {{"name", "Fuel"}});
  const std::string expense = Made("/expenses", Expense(fuel, momo, 4200));
  // Pulls as a second device and returns the changes as "type:operation" in the order received,
  // together with the version to pass as `since` on the next pull.
  auto pull = [this](int64_t since) {
    auto a = Call("POST", "/sync/pull", {{"deviceId", "device-b"}, {"sinceVersion", since}});
    EXPECT_EQ(a.status, 200) << a.body;
    std::vector<std::string> seen;
    for (const auto& c : a.data()["changes"]) {
      // Account entries are left out, so the expected lists don't depend on where the account's
      // creation stands in the log.
      if (c["entityType"] == "account") continue;
      seen.push_back(c["entityType"].get<std::string>() + ":" + c["operation"].get<std::string>());
    }
    return std::make_pair(seen, a.data()["currentVersion"].get<int64_t>());
  };
  // The category comes before the expense that names it.
  const auto [first, version] = pull(0);
  EXPECT_EQ(first, (std::vector<std::string>{"expense_category:create", "expense:create"}));
  ASSERT_EQ(Call("DELETE", "/expenses/" + expense).status, 200);
  // Starting from the version of the first pull, only the deletion arrives; the two creations are
  // not sent again.
  EXPECT_EQ(pull(version).first, std::vector<std::string>{"expense:delete"});
}

TEST_P(AccountsAndExpenses, PermissionsAreEnforced) {
  const std::string momo = Made("/accounts", {{"name", "MTN MoMo"}, {"type", "MobileMoney"}});
  const std::string fuel = Made("/expense-categories", {{"name", "Fuel"}});
  const std::string expense = Made("/expenses", Expense(fuel, momo, 4200));
  // A salesperson sees accounts but may not change them, and has no part in expenses.
  const auto sales = SignInMember("0249999999", domain::Role::kSalesperson);
  struct Case {
    const char* method;
    std::string path;
    json body;
    int status;
  };
  // The refused calls use existing ids and valid bodies, so a 403 can't be mistaken for a missing
  // record or a bad field. The role is also checked before the rule about categories in use:
  // deleting the fuel category answers 403 here, not 409.
  const Case cases[] = {
      {"GET", "/accounts", nullptr, 200},
      {"GET", "/accounts/" + momo, nullptr, 200},
      {"POST", "/accounts", {{"name", "X"}, {"type", "Cash"}}, 403},
      {"PUT", "/accounts/" + momo, {{"name", "X"}, {"type", "Cash"}}, 403},
      {"DELETE", "/accounts/" + momo, nullptr, 403},
      {"GET", "/expenses", nullptr, 403},
      {"GET", "/expenses/" + expense, nullptr, 403},
      {"POST", "/expenses", Expense(fuel, momo, 100), 403},
      {"PUT", "/expenses/" + expense, Expense(fuel, momo, 100), 403},
      {"DELETE", "/expenses/" + expense, nullptr, 403},
      {"GET", "/expense-categories", nullptr, 403},
      {"POST", "/expense-categories", {{"name", "X"}}, 403},
      {"PUT", "/expense-categories/" + fuel, {{"name", "X"}}, 403},
      {"DELETE", "/expense-categories/" + fuel, nullptr, 403},
  };
  for (const auto& c : cases) {
    auto a = Call(c.method, c.path, c.body, sales.access_token);
    EXPECT_EQ(a.status, c.status) << c.method << " " << c.path << ": " << a.body;
  }
  // Nothing the refused calls tried was stored.
  EXPECT_EQ(Call("GET", "/expenses/" + expense).data()["amountPesewas"], 4200);
  EXPECT_EQ(Call("GET", "/accounts/" + momo).data()["name"], "MTN MoMo");
  // Another company's member sees none of it.
  const auto stranger = server().SignIn("0208888888");
  // The other user owns a company too, yet Call() still asks for the fixture's. What counts is
  // membership of the company asked for, not having one.
  server().CreateCompany(stranger, "Other Ltd");
  EXPECT_EQ(Call("GET", "/expenses/" + expense, nullptr, stranger.access_token).status, 403);
}

// A dollar expense without a rate is never booked as cedis, by the endpoints or by a push; with
// one, its cedi amount is the service's conversion of what was typed.
TEST_P(AccountsAndExpenses, AForeignExpenseNeedsARateAndIsConvertedAtIt) {
  const std::string momo = Made("/accounts", {{"name", "MTN MoMo"}, {"type", "MobileMoney"}});
  const std::string fuel = Made("/expense-categories", {{"name", "Fuel"}});
  // Ten dollars with the same 1000 in amountPesewas, as if cents were pesewas, and no rate. The
  // loop below adds the rates to be refused.
  const json usd =
      With(Expense(fuel, momo, 1000), {{"currencyCode", "USD"}, {"foreignAmountMinorUnits", 1000}});
  // In turn: null, zero, a negative rate, and a number sent as text. The last shows that a string
  // is not converted, even though it reads as 15.5.
  for (const json& rate : {json(), json(0), json(-15.5), json("15.5")}) {
    auto a = Call("POST", "/expenses", With(usd, {{"exchangeRate", rate}}));
    EXPECT_EQ(a.status, 400) << rate.dump() << ": " << a.body;
    EXPECT_EQ(a.json["errors"][0]["message"], "Please enter a valid exchange rate") << a.body;
  }
  EXPECT_EQ(Call("GET", "/expenses").json["meta"]["totalCount"], 0);

  const std::string made = Made("/expenses", With(usd, {{"exchangeRate", 15.5}}));
  // 1000 cents x 15.5 = 15,500 pesewas. The body said 1000, so the endpoint works the amount out
  // itself and overrides what was sent.
  EXPECT_EQ(Call("GET", "/expenses/" + made).data()["amountPesewas"], 15500);

  json pushed = {
      {"categoryId", fuel},          {"accountId", momo},       {"amountPesewas", 1000},
      {"expenseDate", "2026-02-03"}, {"paymentMethod", "Cash"}, {"createdByUserId", owner_.user_id},
      {"currencyCode", "USD"},       {"exchangeRate", 0},       {"foreignAmountMinorUnits", 1000}};
  // All three pushes create the same id, exp-usd. That works because the first two are refused, so
  // the third is still the first to store it.
  auto push = [&](const json& payload) {
    return Call("POST", "/sync/push",
                {{"deviceId", "device-a"},
                 {"changes",
                  {{{"entityType", "expense"},
                    {"entityId", "exp-usd"},
                    {"operation", "create"},
                    {"payload", payload},
                    {"clientTimestamp", kAt}}}}})
        .data();
  };
  json answer = push(pushed);
  ASSERT_EQ(answer["rejected"].size(), 1u) << answer.dump();
  EXPECT_EQ(answer["rejected"][0]["reason"], "Please enter a valid exchange rate") << answer.dump();
  // Unlike the endpoint, a push is not corrected: the rate is valid now, but the amount must
  // already equal the conversion. 1000 is refused and 15,500 is accepted in the next push.
  answer = push(With(pushed, {{"exchangeRate", 15.5}}));  // still booked as cedis
  ASSERT_EQ(answer["rejected"].size(), 1u) << answer.dump();
  answer = push(With(pushed, {{"exchangeRate", 15.5}, {"amountPesewas", 15500}}));
  EXPECT_EQ(answer["accepted"], json({"exp-usd"})) << answer.dump();
}

// Tests written with TEST_P run only once they are instantiated with parameters, so a new test in
// this fixture needs no line of its own here.
LUMENO_ON_BOTH_ENGINES(AccountsAndExpenses);

}  // namespace
}  // namespace lumeno::testing
