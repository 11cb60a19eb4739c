// The entity endpoints against the real server on both engines: paged lists with filters,
// searches and orders; reads, creates, updates and deletes sharing the change log with sync;
// documents' numbers and totals; payments against documents; permissions and tenancy.

#include <algorithm>

#include "domain/records.h"
#include "http/http_fixture.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// The helpers below check the status themselves and then hand back plain JSON, so a test reads as
// a series of records and lists. They use EXPECT, since a gtest ASSERT can only stand in a
// function that returns void; a failed call is reported and the test goes on with an empty value.
class Records : public CompanyHttpTest {
 protected:
  // Creates and answers the stored record.
  json Made(const std::string& path, json body) const {
    // The body is moved because it was taken by value and is not needed again. A refused create
    // yields an empty object, so later field checks in the caller fail as well; the first failure,
    // with the response body, is the one to read.
    auto a = Call("POST", path, std::move(body));
    EXPECT_EQ(a.status, 201) << a.body;
    return a.ok() ? a.data() : json::object();
  }
  // Keeps the order of the answer, so comparing the result checks sorting as well as content.
  // Records without a name, such as documents, give their invoice number, and those with neither
  // give an empty string.
  json Names(const HttpAnswer& a) const {
    json names = json::array();
    for (const auto& r : a.data()) names.push_back(r.value("name", r.value("invoiceNumber", "")));
    return names;
  }
  // Reads as a device that has seen nothing: version 0 asks for the log from its start.
  json PulledChanges() const {
    auto a = Call("POST", "/sync/pull", {{"deviceId", "device-b"}, {"sinceVersion", 0}});
    EXPECT_EQ(a.status, 200) << a.body;
    return a.ok() ? a.data()["changes"] : json::array();
  }
};

TEST_P(Records, PartyListsPageSearchAndSortLikeTheLocalPath) {
  for (int i = 1; i <= 45; ++i) {
    // The zero padding makes text order agree with number order; without it "10" would sort before
    // "2".
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    Made("/parties", {{"name", (i % 2 == 0 ? "ACME " : "Mensah ") + n},
                      {"type", i % 3 == 0 ? "Vendor" : "Customer"}});
  }
  auto third = Call("GET", "/parties?page=3&pageSize=20");
  ASSERT_EQ(third.status, 200) << third.body;
  EXPECT_EQ(third.json["meta"],
            json({{"page", 3}, {"pageSize", 20}, {"totalCount", 45}, {"totalPages", 3}}));
  // The 22 even numbers are ACME and sort before the 23 odd ones, which are Mensah. Page 3 starts
  // at row 41, the 19th Mensah, and that is number 37.
  EXPECT_EQ(Names(third), json({"Mensah 37", "Mensah 39", "Mensah 41", "Mensah 43", "Mensah 45"}));

  struct Case {
    std::string query;
    int64_t count;
  };
  // Searches ignore case and match inside a name, so NSA finds every Mensah. Vendors are the
  // multiples of 3 and ACME the even numbers, so both filters together leave the multiples of 6 up
  // to 42, which is 7. The encoded queries decode to "100%" and "' OR 1=1 --"; the second must be
  // matched as text, as it would otherwise return all rows.
  for (const Case& c :
       {Case{"search=acme", 22}, Case{"search=NSA", 23}, Case{"search=ACME&type=Vendor", 7},
        Case{"search=100%25", 0}, Case{"search=%27%20OR%201%3D1%20--", 0}, Case{"type=Both", 0}}) {
    auto a = Call("GET", "/parties?" + c.query);
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.json["meta"]["totalCount"], c.count) << c.query;
  }
  // Upper case sorts before lower case, in byte order, on both engines.
  Made("/parties", {{"name", "acme lower"}, {"type", "Customer"}});
  // A page of 100 holds all 23 matches, so the last name here is the last of the whole order.
  auto all = Call("GET", "/parties?search=acme&pageSize=100");
  EXPECT_EQ(Names(all).back(), "acme lower");
  EXPECT_EQ(Call("GET", "/parties?page=0").status, 400);
}

TEST_P(Records, ChangesAreStoredAndLoggedLikePushedOnes) {
  json item = Made("/items", {{"name", "Rice 5kg"},
                              {"type", "Product"},
                              {"sku", "RC-5"},
                              {"salePricePesewas", 9000},
                              {"openingStock", 3},
                              {"lowStockThreshold", 5},
                              {"description", nullptr}});
  const std::string id = item["id"];
  // Neither of these two fields was sent; the service fills in the defaults.
  EXPECT_EQ(item["trackInventory"], true);
  EXPECT_EQ(item["taxRate"], "Standard");
  EXPECT_FALSE(item.contains("description")) << "absent fields are left out, as locally";
  // The stock of 3 is below the threshold of 5, so the item counts as low.
  auto low = Call("GET", "/items?lowStockOnly=true");
  EXPECT_EQ(low.json["meta"]["totalCount"], 1) << low.body;

  // A save replaces the form's fields; the opening stock is set once.
  auto saved = Call("PUT", "/items/" + id,
                    {{"name", "Rice 5kg bag"},
                     {"type", "Product"},
                     {"salePricePesewas", 9500},
                     {"openingStock", 100}});
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(saved.data()["openingStock"], 3);
  // The sku was not in the PUT body, so it is cleared, and the search for it further down finds
  // nothing.
  EXPECT_FALSE(saved.data().contains("sku"));
  EXPECT_EQ(saved.data()["createdAt"], item["createdAt"]);
  EXPECT_EQ(Call("GET", "/items?search=rc-5").json["meta"]["totalCount"], 0);
  auto bad = Call("PUT", "/items/" + id, {{"name", "Rice"}, {"type", "Gadget"}});
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(Call("GET", "/items/" + id).data()["name"], "Rice 5kg bag") << "nothing lost";

  json changes = PulledChanges();
  // The create and the update come back as one change carrying the latest state, and the refused
  // PUT has added nothing.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]["operation"], "update");
  EXPECT_EQ(changes[0]["payload"]["name"], "Rice 5kg bag");

  ASSERT_EQ(Call("DELETE", "/items/" + id).status, 200);
  EXPECT_EQ(Call("GET", "/items/" + id).status, 404);
  EXPECT_EQ(Call("GET", "/items?search=rice").json["meta"]["totalCount"], 0);
  // A deleted id cannot be brought back by saving to it.
  EXPECT_EQ(Call("PUT", "/items/" + id, {{"name", "Back"}, {"type", "Product"}}).status, 404);
  EXPECT_EQ(Call("DELETE", "/items/" + id).status, 404);
  changes = PulledChanges();
  // The delete takes the place of the update, so a device pulling from 0 sees just the final
  // operation.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]["operation"], "delete");
}

TEST_P(Records, DocumentsGetNumbersTotalsAndFollowTheirPayments) {
  const json party = Made(
      "/parties", {{"name", "Ama Serwaa"}, {"type", "Customer"}, {"email", "ama@example.com"}});
  const json account = Made("/accounts", {{"name", "MoMo wallet"}, {"type", "MobileMoney"}});
  // The line's total of 1 is wrong on purpose, to show that the service works out its own.
  const json request = {{"documentType", "SaleInvoice"},
                        {"partyId", party["id"]},
                        {"invoiceDate", "2026-03-01"},
                        {"discountPesewas", 500},
                        {"lineItems",
                         {{{"description", "Rice"},
                           {"quantity", 3},
                           {"unitPricePesewas", 1000},
                           {"totalPesewas", 1}}}}};
  // A refused save takes no number.
  json unknown = request;
  unknown["documentType"] = "Receipt";
  EXPECT_EQ(Call("POST", "/invoices", unknown).status, 400);
  json no_line_text = request;
  no_line_text["lineItems"][0].erase("description");
  EXPECT_EQ(Call("POST", "/invoices", no_line_text).status, 400);

  const json doc = Made("/invoices", request);
  // The two refused requests came first, so a number spent on either would show up here as a
  // higher one.
  EXPECT_EQ(doc["invoiceNumber"], "INV-0001");
  EXPECT_EQ(doc["status"], "Draft");
  EXPECT_EQ(doc["createdByUserId"], owner_.user_id);
  EXPECT_EQ(doc["partyName"], "Ama Serwaa");
  EXPECT_EQ(doc["partyEmail"], "ama@example.com");
  // The company's starting rates: the COVID-19 levy stands at 0 from 2026.
  for (const auto& [field, value] :
       std::vector<std::pair<std::string, int>>{{"subtotalPesewas", 3000},
                                                {"vatPesewas", 450},
                                                {"nhilPesewas", 75},
                                                {"getfundPesewas", 75},
                                                {"covidLevyPesewas", 0},
                                                {"totalPesewas", 3100},
                                                {"balancePesewas", 3100}}) {
    EXPECT_EQ(doc[field], value) << field;
  }
  ASSERT_EQ(doc["lineItems"].size(), 1u);
  EXPECT_EQ(doc["lineItems"][0]["totalPesewas"], 3600) << "the service's figures, not the client's";
  EXPECT_EQ(doc["lineItems"][0]["invoiceId"], doc["id"]);
  json estimate = request;
  estimate["documentType"] = "Estimate";
  estimate["invoiceDate"] = "2026-04-01";
  // Estimates count in a series of their own, so the next sale invoice is still INV-0002.
  EXPECT_EQ(Made("/invoices", estimate)["invoiceNumber"], "EST-0001");
  EXPECT_EQ(Made("/invoices", request)["invoiceNumber"], "INV-0002");

  auto listed = Call("GET", "/invoices?search=serwaa&documentType=SaleInvoice&toDate=2026-03-31");
  ASSERT_EQ(listed.status, 200) << listed.body;
  EXPECT_EQ(listed.json["meta"]["totalCount"], 2);
  EXPECT_EQ(listed.data()[0]["partyName"], "Ama Serwaa");
  EXPECT_FALSE(listed.data()[0].contains("lineItems"));
  // Both sale invoices are dated 1 March, so only the estimate of 1 April remains.
  EXPECT_EQ(Call("GET", "/invoices?fromDate=2026-03-02").json["meta"]["totalCount"], 1);

  const std::string path = "/invoices/" + doc["id"].get<std::string>();
  auto paid = Call("POST", path + "/payments",
                   {{"amountPesewas", 1000},
                    {"accountId", account["id"]},
                    {"paymentMethod", "MobileMoney"},
                    {"referenceNumber", "MM-77"}});
  ASSERT_EQ(paid.status, 201) << paid.body;
  // The request named neither direction nor party; both are derived from the invoice.
  EXPECT_EQ(paid.data()["direction"], "In");
  EXPECT_EQ(paid.data()["partyId"], party["id"]);
  json now = Call("GET", path).data();
  EXPECT_EQ(now["status"], "PartiallyPaid");
  // 3100 less the 1000 paid.
  EXPECT_EQ(now["balancePesewas"], 2100);
  ASSERT_EQ(now["payments"].size(), 1u);

  auto payments = Call("GET", "/payments?search=mm-77");
  ASSERT_EQ(payments.status, 200) << payments.body;
  ASSERT_EQ(payments.data().size(), 1u);
  EXPECT_EQ(payments.data()[0]["partyName"], "Ama Serwaa");
  EXPECT_EQ(payments.data()[0]["invoiceNumber"], "INV-0001");
  EXPECT_EQ(payments.data()[0]["accountName"], "MoMo wallet");

  // A save recomputes the lines and keeps number, status and what was paid.
  json edited = request;
  edited.erase("documentType");
  edited["discountPesewas"] = 0;
  edited["lineItems"][0]["quantity"] = 1;
  auto saved = Call("PUT", path, edited);
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(saved.data()["invoiceNumber"], "INV-0001");
  // One unit at 1000 plus 150, 25 and 25 in taxes is 1200, now without a discount; the 1000
  // already paid leaves 200.
  EXPECT_EQ(saved.data()["totalPesewas"], 1200);
  EXPECT_EQ(saved.data()["paidPesewas"], 1000);
  EXPECT_EQ(saved.data()["balancePesewas"], 200);
  // Saving replaces the lines, so line ids do not survive an edit.
  EXPECT_NE(saved.data()["lineItems"][0]["id"], doc["lineItems"][0]["id"]);

  // Voiding the payment gives the document its balance back.
  ASSERT_EQ(Call("DELETE", "/payments/" + paid.data()["id"].get<std::string>()).status, 200);
  now = Call("GET", path).data();
  EXPECT_EQ(now["balancePesewas"], 1200);
  // With nothing paid the status becomes Sent; it does not return to the Draft it started as.
  EXPECT_EQ(now["status"], "Sent");
  // An estimate takes no payments, and the refusal is a conflict with the document's kind, not a
  // malformed request.
  EXPECT_EQ(Call("POST",
                 "/invoices/" + Made("/invoices", estimate)["id"].get<std::string>() + "/payments",
                 {{"amountPesewas", 100}, {"accountId", account["id"]}, {"paymentMethod", "Cash"}})
                .status,
            409);
}

TEST_P(Records, AccountsAreOneListByName) {
  Made("/accounts", {{"name", "Till"}, {"type", "Cash"}, {"openingBalancePesewas", 5000}});
  const json bank = Made("/accounts", {{"name", "GCB current"}, {"type", "Bank"}});
  auto list = Call("GET", "/accounts");
  ASSERT_EQ(list.status, 200) << list.body;
  EXPECT_FALSE(list.json.contains("meta"));
  EXPECT_EQ(Names(list), json({"GCB current", "Till"}));
  auto saved =
      Call("PUT", "/accounts/" + bank["id"].get<std::string>(),
           {{"name", "GCB"}, {"type", "Bank"}, {"isDefault", true}, {"openingBalancePesewas", 1}});
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(saved.data()["isDefault"], true);
  // The account was made without an opening balance, and the 1 sent with the save is ignored: like
  // an item's opening stock, it is set only at creation.
  EXPECT_EQ(saved.data()["openingBalancePesewas"], 0);
}

TEST_P(Records, EachCallNeedsItsPermissionAndStaysInItsCompany) {
  const json party = Made("/parties", {{"name", "Ama"}, {"type", "Customer"}});
  const std::string path = "/parties/" + party["id"].get<std::string>();
  const auto bob = server().SignIn("0501234567");
  auto store = OpenSameStore();
  // The membership is written straight to the store and must exist before the calls below, which
  // expect 403 for a member lacking the permission.
  ASSERT_TRUE(store
                  ->AddMember({company_, "", bob.user_id, domain::Role::kSalesperson, std::nullopt,
                               std::nullopt, true, FromMillis(1)})
                  .ok());
  EXPECT_EQ(Call("GET", path, nullptr, bob.access_token).status, 200);
  EXPECT_EQ(
      Call("POST", "/parties", {{"name", "Kojo"}, {"type", "Vendor"}}, bob.access_token).status,
      403);
  EXPECT_EQ(Call("DELETE", path, nullptr, bob.access_token).status, 403);
  // Still one party: the refused create added none and the refused delete removed none.
  EXPECT_EQ(Call("GET", "/parties").json["meta"]["totalCount"], 1);

  // Another company's records are not found from here, and its ids cannot be taken over.
  const std::string other = server().CreateCompany(bob, "Bob Stores");
  // Bob could read this same path with the same token above, so the 404 comes from the company
  // named in the call, not from his rights.
  auto theirs = server().Call("GET", path, nullptr, bob.access_token, other);
  EXPECT_EQ(theirs.status, 404);
  auto list = server().Call("GET", "/parties", nullptr, bob.access_token, other);
  EXPECT_EQ(list.json["meta"]["totalCount"], 0);
  EXPECT_EQ(server().Call("GET", "/parties", nullptr, "", company_).status, 401);
}

// TEST_P only declares the tests; they run once the suite is instantiated, here for each engine.
LUMENO_ON_BOTH_ENGINES(Records);

}  // namespace
}  // namespace lumeno::testing
