// Parties against the real server: the checks a party must pass on every way in, balances and
// statements from the held documents and payments (the worked example of docs/party-ledger.md),
// party groups, party-specific prices, and who may do what.

#include <string>

#include "domain/records.h"
#include "http/http_fixture.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// Checks parties over HTTP: validation, balances, statements, groups, special prices and rights.
// Ledgers are built through sync: Doc and Pay make the payloads, Change gives them their id and
// envelope, and PushAll sends them as one device's batch and expects no refusals. Fixed ids and
// dates let the expected figures be worked out by hand, while parties themselves mostly come from
// the ordinary create call. The fixture signs in an owner and makes a company for each test, and
// Call acts as that owner unless another token is given. This timestamp fills the created and
// updated times, so the dates that matter to a statement are the ones passed in.
constexpr const char* kAt = "2026-01-05T09:00:00.000Z";

// The id goes into the envelope and into the payload, so the two cannot differ. The payload is
// taken by value, so adding the id leaves the caller's object as it was.
json Change(const std::string& type, const std::string& id, json payload) {
  payload["id"] = id;
  return {{"entityType", type},
          {"entityId", id},
          {"operation", "create"},
          {"payload", std::move(payload)},
          {"clientTimestamp", kAt}};
}

// Builds one line of quantity 1 at the full total, so line, subtotal and total agree without any
// levies. The balance starts equal to the total, meaning nothing is paid yet. The line id comes
// from the number, as in "INV-0001-l1", and so is unique as long as the numbers are.
json Doc(const std::string& type, const std::string& number, const std::string& party,
         const std::string& date, int64_t total, const std::string& status = "Sent") {
  json line = {{"id", number + "-l1"},
               {"description", "Goods"},
               {"quantity", 1},
               {"unitPricePesewas", total},
               {"totalPesewas", total}};
  return {
      {"documentType", type},     {"invoiceNumber", number}, {"partyId", party},
      {"invoiceDate", date},      {"totalPesewas", total},   {"balancePesewas", total},
      {"subtotalPesewas", total}, {"status", status},        {"createdByUserId", ""},
      {"createdAt", kAt},         {"updatedAt", kAt},        {"lineItems", json::array({line})}};
}

// The amount is passed as a positive figure and the direction says which way the money went. The
// document is a json value so that nullptr can stand for a payment not tied to any document.
json Pay(const std::string& direction, const std::string& party, const json& document,
         const std::string& date, int64_t amount, const std::string& reference = "") {
  json p = {{"direction", direction},  {"partyId", party},    {"accountId", "acc-1"},
            {"amountPesewas", amount}, {"paymentDate", date}, {"paymentMethod", "Cash"},
            {"createdByUserId", ""},   {"createdAt", kAt},    {"updatedAt", kAt},
            {"invoiceId", document}};
  // Without a reference the key is left out altogether, not sent as an empty text.
  if (!reference.empty()) p["referenceNumber"] = reference;
  return p;
}

class Parties : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    // A skip in the base SetUp leaves just the base function. Without this check the sign-in would
    // go on with no server process behind server().
    if (IsSkipped()) return;
    owner_ = server().SignIn("0241234567");
    company_ = server().CreateCompany(owner_, "Kofi Traders");
  }
  HttpAnswer Call(const std::string& method, const std::string& path, const json& body = nullptr,
                  const std::string& token = "") const {
    return server().Call(method, path, body, token.empty() ? owner_.access_token : token, company_);
  }
  // Reports a failed create and returns an empty id; tests that build paths from the id rely on it
  // being filled.
  std::string Create(const json& party) const {
    auto a = Call("POST", "/parties", party);
    EXPECT_EQ(a.status, 201) << a.body;
    return a.ok() ? a.data()["id"].get<std::string>() : "";
  }
  // A push can answer 200 and still refuse changes, so both are checked. The ASSERTs leave this
  // helper but not the test that called it, which goes on after a failure here.
  void PushAll(const std::vector<json>& changes) const {
    auto a = Call("POST", "/sync/push", {{"deviceId", "device-a"}, {"changes", json(changes)}});
    ASSERT_EQ(a.status, 200) << a.body;
    ASSERT_EQ(a.data()["rejected"], json::array()) << a.body;
  }
  // The sign-in comes first because the membership needs the user id it returns. The cast is
  // needed since OpenSameStore is not const while this helper is; the store is closed again on
  // return.
  ServerProcess::Session SignInMember(const std::string& phone, domain::Role role) const {
    auto member = server().SignIn(phone);
    auto store = const_cast<Parties*>(this)->OpenSameStore();
    domain::Membership m{company_,     "",           member.user_id, role,
                         std::nullopt, std::nullopt, true,           FromMillis(1)};
    EXPECT_TRUE(store->AddMember(m).ok());
    return member;
  }

  ServerProcess::Session owner_;
  std::string company_;
};

TEST_P(Parties, InvalidPartiesAreRefusedOnEveryWayInAndNothingIsStored) {
  // One character over the limit; the accented name further down sits exactly on it.
  const std::string long_name(201, 'a');
  struct Case {
    const char* what;
    json body;
  };
  // Each body breaks one rule and is otherwise acceptable, so a refusal points at that rule.
  const Case cases[] = {
      {"no name", {{"type", "Customer"}}},
      {"blank name", {{"name", "   "}, {"type", "Customer"}}},
      {"201 characters", {{"name", long_name}, {"type", "Customer"}}},
      {"unknown type", {{"name", "Ama"}, {"type", "Supplier"}}},
      {"unknown region", {{"name", "Ama"}, {"type", "Customer"}, {"region", "Lagos"}}},
      {"negative credit limit",
       {{"name", "Ama"}, {"type", "Customer"}, {"creditLimitPesewas", -1}}},
      {"fractional credit limit",
       {{"name", "Ama"}, {"type", "Customer"}, {"creditLimitPesewas", 12.5}}},
      {"negative opening balance",
       {{"name", "Ama"}, {"type", "Customer"}, {"openingBalancePesewas", -100}}},
  };
  for (const auto& c : cases) {
    auto a = Call("POST", "/parties", c.body);
    EXPECT_EQ(a.status, 400) << c.what << ": " << a.body;
    // The code is checked along with the status, so a 400 given for some other kind of error does
    // not pass for a validation failure.
    EXPECT_EQ(a.error_code(), "VALIDATION_ERROR") << c.what;
  }
  // A device that skips the form is held to the same rules.
  auto pushed = Call("POST", "/sync/push",
                     {{"deviceId", "device-a"},
                      {"changes", json::array({Change("party", "p-long",
                                                      {{"name", long_name},
                                                       {"type", "Customer"},
                                                       {"createdAt", kAt},
                                                       {"updatedAt", kAt}})})}});
  ASSERT_EQ(pushed.status, 200) << pushed.body;
  EXPECT_EQ(pushed.data()["rejected"].size(), 1u) << pushed.body;
  // Covers both ways in: neither the form calls nor the device push stored a party.
  EXPECT_EQ(Call("GET", "/parties").json["meta"]["totalCount"], 0);

  // The limits themselves pass: 200 characters (counted as characters, not bytes), a region.
  std::string accented;
  // Each é takes two bytes in UTF-8, so the name is 200 characters but 400 bytes long. A limit
  // counted in bytes would refuse it.
  for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";  // é
  const std::string id = Create({{"name", accented}, {"type", "Customer"}, {"region", "Volta"}});
  ASSERT_FALSE(id.empty());
  // An edit is checked too, and leaves the stored party as it was.
  auto edit = Call("PUT", "/parties/" + id, {{"name", long_name}, {"type", "Customer"}});
  EXPECT_EQ(edit.status, 400) << edit.body;
  EXPECT_EQ(Call("GET", "/parties/" + id).data()["name"], accented);
}

TEST_P(Parties, BalancesAndStatementFollowTheWorkedExample) {
  const std::string ama =
      Create({{"name", "Ama Mensah"}, {"type", "Customer"}, {"openingBalancePesewas", 5000}});
  const std::string kojo =
      Create({{"name", "Kojo Supplies"}, {"type", "Vendor"}, {"openingBalancePesewas", 4000}});
  // Ama ends at 5000 + 20000 - 8000 + 11800 - 1800 - 10000 + 3000 = 20000; the void invoice of
  // 99999 and the estimate of 7000 do not count. Kojo ends at 4000 + 30000 - 12000 - 2000 = 20000
  // owed to him.
  PushAll({
      Change("invoice", "inv-1", Doc("SaleInvoice", "INV-0001", ama, "2026-02-10", 20000)),
      Change("payment", "pay-1", Pay("In", ama, "inv-1", "2026-02-20", 8000)),
      Change("invoice", "inv-2", Doc("SaleInvoice", "INV-0002", ama, "2026-03-05", 11800)),
      Change("invoice", "cn-1", Doc("CreditNote", "CN-0001", ama, "2026-03-12", 1800)),
      Change("payment", "pay-2", Pay("In", ama, nullptr, "2026-03-15", 10000, "MM-778")),
      Change("invoice", "inv-3", Doc("SaleInvoice", "INV-0003", ama, "2026-03-20", 99999, "Void")),
      Change("invoice", "est-1", Doc("Estimate", "EST-0001", ama, "2026-03-21", 7000)),
      Change("invoice", "inv-4", Doc("SaleInvoice", "INV-0004", ama, "2026-04-02", 3000)),
      Change("invoice", "pb-1", Doc("PurchaseBill", "PB-0001", kojo, "2026-03-03", 30000)),
      Change("payment", "pay-3", Pay("Out", kojo, "pb-1", "2026-03-10", 12000)),
      Change("invoice", "dn-1", Doc("DebitNote", "DN-0001", kojo, "2026-03-11", 2000)),
  });

  auto customer = Call("GET", "/parties/" + ama).data();
  EXPECT_EQ(customer["totalReceivablePesewas"], 20000);
  EXPECT_EQ(customer["totalPayablePesewas"], 0);
  EXPECT_EQ(customer["balancePesewas"], 20000);
  auto vendor = Call("GET", "/parties/" + kojo).data();
  EXPECT_EQ(vendor["totalReceivablePesewas"], 0);
  EXPECT_EQ(vendor["totalPayablePesewas"], 20000);
  // One signed balance covers both sides: positive when the party owes the company, negative when
  // the company owes the party.
  EXPECT_EQ(vendor["balancePesewas"], -20000);
  // The list carries the same figures.
  const auto listed = Call("GET", "/parties");
  for (const auto& row : listed.data()) {
    EXPECT_EQ(row["balancePesewas"], row["id"] == ama ? 20000 : -20000);
  }

  // The opening balance gathers what came before March: 5000 + 20000 - 8000 = 17000. The invoice
  // of 2 April falls after the period and must not show.
  auto s = Call("GET", "/parties/" + ama + "/statement?fromDate=2026-03-01&toDate=2026-03-31");
  ASSERT_EQ(s.status, 200) << s.body;
  // Running balances: 17000 + 11800 = 28800, - 1800 = 27000, - 10000 = 17000. The void invoice and
  // the estimate are dated within March, yet have no entry. The whole object is compared, so an
  // extra field or entry would fail too.
  const json expected = {{"partyName", "Ama Mensah"},
                         {"fromDate", "2026-03-01"},
                         {"toDate", "2026-03-31"},
                         {"openingBalancePesewas", 17000},
                         {"totalDebitPesewas", 11800},
                         {"totalCreditPesewas", 11800},
                         {"closingBalancePesewas", 17000},
                         {"entries",
                          {{{"date", "2026-03-05"},
                            {"type", "Invoice"},
                            {"description", "Invoice INV-0002"},
                            {"debitPesewas", 11800},
                            {"creditPesewas", 0},
                            {"runningBalancePesewas", 28800}},
                           {{"date", "2026-03-12"},
                            {"type", "Credit Note"},
                            {"description", "Credit Note CN-0001"},
                            {"debitPesewas", 0},
                            {"creditPesewas", 1800},
                            {"runningBalancePesewas", 27000}},
                           {{"date", "2026-03-15"},
                            {"type", "Payment Received"},
                            {"description", "Payment received (ref MM-778)"},
                            {"debitPesewas", 0},
                            {"creditPesewas", 10000},
                            {"runningBalancePesewas", 17000}}}}};
  EXPECT_EQ(s.data(), expected) << s.data().dump(2);

  auto v = Call("GET", "/parties/" + kojo + "/statement?fromDate=2026-03-01&toDate=2026-03-31");
  ASSERT_EQ(v.status, 200) << v.body;
  // The vendor's opening balance was entered as a positive 4000 and counts as owed to him, hence
  // the minus sign. Debits are the payment and the debit note, 12000 + 2000, and the credit is the
  // bill: -4000 + 14000 - 30000 = -20000.
  EXPECT_EQ(v.data()["openingBalancePesewas"], -4000);
  EXPECT_EQ(v.data()["totalDebitPesewas"], 14000);
  EXPECT_EQ(v.data()["totalCreditPesewas"], 30000);
  EXPECT_EQ(v.data()["closingBalancePesewas"], -20000);
  ASSERT_EQ(v.data()["entries"].size(), 3u);
  // Entries follow their dates, so the payment of 10 March stands between the bill and the debit
  // note. Being tied to a bill, it is described by the bill's number, where Ama's untied payment
  // shows its reference.
  EXPECT_EQ(v.data()["entries"][1]["description"], "Payment made for PB-0001");

  // A period without entries still answers its opening and closing balance.
  auto quiet = Call("GET", "/parties/" + ama + "/statement?fromDate=2026-05-01&toDate=2026-05-31");
  EXPECT_EQ(quiet.data()["entries"], json::array());
  // The March closing balance of 17000 plus the April invoice of 3000.
  EXPECT_EQ(quiet.data()["openingBalancePesewas"], 20000);
  EXPECT_EQ(quiet.data()["closingBalancePesewas"], 20000);

  // A month that does not exist, and a period that ends before it starts.
  for (const char* bad : {"fromDate=2026-13-01", "fromDate=2026-03-31&toDate=2026-03-01"}) {
    auto a = Call("GET", "/parties/" + ama + "/statement?" + bad);
    EXPECT_EQ(a.status, 400) << bad << ": " << a.body;
  }
  EXPECT_EQ(Call("GET", "/parties/nobody/statement").status, 404);
}

TEST_P(Parties, DeletingAGroupUnassignsItsPartiesForEveryDevice) {
  auto made = Call("POST", "/party-groups", {{"name", "Wholesale Customers"}, {"description", ""}});
  ASSERT_EQ(made.status, 201) << made.body;
  const std::string group = made.data()["id"];
  // An empty description reads back as null, not as an empty text.
  EXPECT_TRUE(made.data()["description"].is_null());
  const std::string a = Create({{"name", "Ama"}, {"type", "Customer"}, {"groupId", group}});
  Create({{"name", "Kofi"}, {"type", "Customer"}, {"groupId", group}});
  Create({{"name", "Esi"}, {"type", "Customer"}});

  // The service's party search also matches phone numbers.
  Call("PUT", "/parties/" + a,
       {{"name", "Ama"}, {"type", "Customer"}, {"groupId", group}, {"phone", "0244123456"}});
  // The digits come from the middle of 0244123456, so a match need not begin at the start of the
  // number.
  EXPECT_EQ(Call("GET", "/parties?search=24412").json["meta"]["totalCount"], 1);

  // The lower-case search finds "Wholesale Customers", so letter case is ignored.
  auto list = Call("GET", "/party-groups?search=wholesale");
  ASSERT_EQ(list.status, 200) << list.body;
  ASSERT_EQ(list.data().size(), 1u);
  // Ama and Kofi are counted; Esi belongs to no group.
  EXPECT_EQ(list.data()[0]["partyCount"], 2);
  EXPECT_EQ(list.json["meta"]["totalCount"], 1);
  EXPECT_EQ(Call("GET", "/party-groups?search=retail").data().size(), 0u);

  auto renamed = Call("PUT", "/party-groups/" + group, {{"name", "Wholesale"}});
  EXPECT_EQ(renamed.data()["name"], "Wholesale");
  EXPECT_EQ(Call("PUT", "/party-groups/" + group, {{"name", " "}}).status, 400);
  EXPECT_EQ(Call("POST", "/party-groups", json::object()).status, 400);

  ASSERT_EQ(Call("DELETE", "/party-groups/" + group).status, 200);
  EXPECT_EQ(Call("GET", "/party-groups/" + group).status, 404);
  // The party itself is still there after its group is gone, with the field left out of the
  // answer.
  EXPECT_FALSE(Call("GET", "/parties/" + a).data().contains("groupId"));
  // Devices learn of the unassignment through the change log.
  auto pulled = Call("POST", "/sync/pull", {{"deviceId", "device-b"}, {"sinceVersion", 0}});
  json latest;
  // Ama has changed more than once by now, so the loop keeps the last entry, which is the one the
  // deletion caused.
  for (const auto& c : pulled.data()["changes"]) {
    if (c["entityId"] == a) latest = c;
  }
  // An update and not a delete: devices keep the party and drop its group. On a non-const json,
  // reading a missing key yields null, so the next check accepts an absent groupId as well as a
  // null one.
  EXPECT_EQ(latest["operation"], "update");
  EXPECT_TRUE(latest["payload"]["groupId"].is_null());
  EXPECT_EQ(Call("DELETE", "/party-groups/" + group).status, 404);
}

TEST_P(Parties, APartyPriceIsOnePerPartyAndItem) {
  const std::string ama = Create({{"name", "Ama"}, {"type", "Customer"}});
  // The item arrives by push because that lets the test choose its id, which the price calls below
  // refer to.
  PushAll({Change("item", "item-1",
                  {{"name", "Rice"},
                   {"type", "Product"},
                   {"salePricePesewas", 5000},
                   {"createdAt", kAt},
                   {"updatedAt", kAt}})});
  auto set = Call("POST", "/party-item-prices",
                  {{"partyId", ama}, {"itemId", "item-1"}, {"pricePesewas", 4500}});
  ASSERT_EQ(set.status, 201) << set.body;
  auto again = Call("POST", "/party-item-prices",
                    {{"partyId", ama}, {"itemId", "item-1"}, {"pricePesewas", 4200}});
  ASSERT_EQ(again.status, 201) << again.body;
  // The same id shows that the second call replaced the price of this pair instead of adding a
  // row; the list below then holds one entry at 4200.
  EXPECT_EQ(again.data()["id"], set.data()["id"]);

  auto by_item = Call("GET", "/party-item-prices?itemId=item-1");
  ASSERT_EQ(by_item.data().size(), 1u) << by_item.body;
  EXPECT_EQ(by_item.data()[0]["partyName"], "Ama");
  EXPECT_EQ(by_item.data()[0]["pricePesewas"], 4200);
  EXPECT_EQ(Call("GET", "/party-item-prices?partyId=" + ama).data().size(), 1u);

  struct Case {
    const char* what;
    json body;
  };
  // The last two cases name a party and item that already have a price, so the amount alone is at
  // fault.
  const Case refused[] = {
      {"no party", {{"itemId", "item-1"}, {"pricePesewas", 1}}},
      {"unknown item", {{"partyId", ama}, {"itemId", "item-9"}, {"pricePesewas", 1}}},
      {"negative price", {{"partyId", ama}, {"itemId", "item-1"}, {"pricePesewas", -1}}},
      {"fractional price", {{"partyId", ama}, {"itemId", "item-1"}, {"pricePesewas", 1.5}}},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(Call("POST", "/party-item-prices", c.body).status, 400) << c.what;
  }
  // The list needs a party or an item to filter by.
  EXPECT_EQ(Call("GET", "/party-item-prices").status, 400);

  // A deleted party's prices no longer show.
  ASSERT_EQ(Call("DELETE", "/parties/" + ama).status, 200);
  EXPECT_EQ(Call("GET", "/party-item-prices?itemId=item-1").data().size(), 0u);
  const std::string id = set.data()["id"];
  // The price row outlives its party: it is hidden from the list, yet can still be deleted by id
  // once, and the second attempt finds nothing.
  EXPECT_EQ(Call("DELETE", "/party-item-prices/" + id).status, 200);
  EXPECT_EQ(Call("DELETE", "/party-item-prices/" + id).status, 404);
}

TEST_P(Parties, ASalespersonReadsGroupsButManagesNeitherGroupsNorPrices) {
  const auto bob = SignInMember("0201234567", domain::Role::kSalesperson);
  const std::string ama = Create({{"name", "Ama"}, {"type", "Customer"}});
  EXPECT_EQ(Call("GET", "/party-groups", nullptr, bob.access_token).status, 200);
  EXPECT_EQ(Call("GET", "/parties/" + ama + "/statement", nullptr, bob.access_token).status, 200);
  struct Case {
    const char* method;
    std::string path;
    json body;
  };
  // "any" and "x" name nothing that exists, and still the answer is 403, not 404 or 400: the right
  // is checked before the target is looked up.
  const Case refused[] = {
      {"POST", "/party-groups", {{"name", "VIP"}}},
      {"DELETE", "/party-groups/any", nullptr},
      {"GET", "/party-item-prices?partyId=" + ama, nullptr},
      {"POST", "/party-item-prices", {{"partyId", ama}, {"itemId", "x"}, {"pricePesewas", 1}}},
      {"DELETE", "/party-item-prices/any", nullptr},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(Call(c.method, c.path, c.body, bob.access_token).status, 403) << c.path;
  }
}

// The engine name becomes part of each test's name, so a failure shows which database it happened
// on.
LUMENO_ON_BOTH_ENGINES(Parties);

}  // namespace
}  // namespace lumeno::testing
