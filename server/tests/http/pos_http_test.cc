// The counter against the real server on both engines: a sale made in one call (invoice, levies,
// payments into the default account, stock, change log), its number under concurrent tills, a
// retried request, the refusal without a default account, rights, and the day summary.

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "domain/records.h"
#include "http/http_fixture.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// Rings up sales through the checkout call and then looks at everything a sale touches: invoice,
// payments, account balance, stock, customer, change log and day summary. Stock must run first in
// a test, because it fills the item and account ids that Sale and the checks use. Line, Paid and
// Sale build request bodies, Checkout sends them, and StockOf and Count read single figures back.
// The helpers that talk to the server are const and leave those ids alone, so two threads can sell
// at once after Stock is done. One test at a time owns its company, so numbering starts at
// INV-0001.
class PointOfSale : public CompanyHttpTest {
 protected:
  // Creates by POST at the given path and returns the new id, or an empty text after reporting a
  // failure.
  std::string Made(const std::string& path, json body) const {
    auto a = Call("POST", path, std::move(body));
    EXPECT_EQ(a.status, 201) << a.body;
    return a.ok() ? a.data()["id"].get<std::string>() : "";
  }
  // A tracked item with a barcode and stock, a service, and the till's default account.
  void Stock() {
    // The barcode and the SKU differ, so a scan by either can be told apart. The opening stock of
    // 50 is the base for the stock figures in the tests below.
    milo_ = Made("/items", {{"name", "Milo 400g"},
                            {"type", "Product"},
                            {"barcode", "6001234567890"},
                            {"sku", "MILO-400"},
                            {"salePricePesewas", 10000},
                            {"trackInventory", true},
                            {"openingStock", 50}});
    // Exempt and untracked, so it adds to the subtotal but neither to the levies nor to the stock
    // movements.
    wrap_ = Made("/items", {{"name", "Gift wrap"},
                            {"type", "Service"},
                            {"salePricePesewas", 500},
                            {"taxRate", "Exempt"},
                            {"trackInventory", false}});
    // isDefault is what makes checkout put its payments here; without a default account a sale is
    // refused.
    till_ = Made("/accounts", {{"name", "Till"}, {"type", "Cash"}, {"isDefault", true}});
  }
  static json Line(const std::string& item, const std::string& name, int quantity, int price,
                   const std::string& tax = "Standard") {
    return {{"itemId", item},       {"description", name},
            {"quantity", quantity}, {"unitPricePesewas", price},
            {"discountPesewas", 0}, {"taxRate", tax}};
  }
  // One Milo comes to 120.00 with levies: 10000 + 250 + 250 + 1500 = 12000. Payments of 12000
  // therefore settle it exactly, and more than that gives change.
  json Sale(json payments) const {
    return {{"lineItems", json::array({Line(milo_, "Milo 400g", 1, 10000)})},
            {"payments", std::move(payments)}};
  }
  static json Paid(const std::string& method, int64_t amount) {
    return {{"method", method}, {"amountPesewas", amount}};
  }
  HttpAnswer Checkout(const json& body, const std::string& token = "") const {
    return Call("POST", "/pos/checkout", body, token);
  }
  int64_t StockOf(const std::string& item) const {
    return Call("GET", "/items/" + item).data()["currentStock"].get<int64_t>();
  }
  // Reads the total from meta, not the number of rows on the returned page.
  int64_t Count(const std::string& path) const {
    return Call("GET", path).json["meta"]["totalCount"].get<int64_t>();
  }

  // Empty until Stock has run.
  std::string milo_, wrap_, till_;
};

TEST_P(PointOfSale, ASaleIsOneInvoicePaidIntoTheDefaultAccountWithItsStockMovedAndLogged) {
  Stock();
  auto scanned = Call("GET", "/pos/scan/6001234567890");
  ASSERT_EQ(scanned.status, 200) << scanned.body;
  EXPECT_EQ(scanned.data(), (json{{"itemId", milo_},
                                  {"description", "Milo 400g"},
                                  {"salePricePesewas", 10000},
                                  {"taxRate", "Standard"}}));
  EXPECT_EQ(Call("GET", "/pos/scan/MILO-400").data()["itemId"], milo_);  // the SKU
  auto unknown = Call("GET", "/pos/scan/0000");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.json["errors"][0]["message"], "Item not found");

  // The version is taken before the sale, so that the later pull brings just what the sale
  // changed.
  const int64_t since =
      Call("POST", "/sync/pull", {{"deviceId", "d"}, {"sinceVersion", 0}}).data()["currentVersion"];
  // Two Milo at 100.00 (levies on the net amount: NHIL and GETFund 2.5 % each, VAT 15 %),
  // one exempt gift wrap, 10.00 off the bill; paid 200.00 by Mobile Money and 50.00 in cash.
  json body = {{"lineItems", json::array({Line(milo_, "Milo 400g", 1, 10000),
                                          Line(wrap_, "Gift wrap", 1, 500, "Exempt"),
                                          Line(milo_, "Milo 400g", 1, 10000)})},
               {"discountPesewas", 1000},
               {"notes", "Counter 1"},
               {"payments", json::array({Paid("MobileMoney", 20000), Paid("Cash", 5000)})}};
  // Paid sets method and amount alone, so the reference is added afterwards. The receipt check
  // below expects payments without it.
  body["payments"][0]["referenceNumber"] = "MM-42";
  auto sold = Checkout(body);
  ASSERT_EQ(sold.status, 201) << sold.body;
  const json receipt = sold.data();
  EXPECT_EQ(receipt["invoiceNumber"], "INV-0001");
  EXPECT_EQ(receipt["subtotalPesewas"], 20500);
  // The levies are worked out on the Milo lines before the discount: 2.5 % of 20000 is 500 and 15
  // % is 3000. Taking the 1000 off first would give 475 and 2850.
  EXPECT_EQ(receipt["nhilPesewas"], 500);
  EXPECT_EQ(receipt["getfundPesewas"], 500);
  EXPECT_EQ(receipt["vatPesewas"], 3000);
  EXPECT_EQ(receipt["covidLevyPesewas"], 0);
  EXPECT_EQ(receipt["discountPesewas"], 1000);
  EXPECT_EQ(receipt["totalPesewas"], 20500 + 500 + 500 + 3000 - 1000);
  EXPECT_EQ(receipt["paidPesewas"], 25000);
  EXPECT_EQ(receipt["changePesewas"], 25000 - 23500);
  EXPECT_EQ(receipt["payments"], json::array({Paid("MobileMoney", 20000), Paid("Cash", 5000)}));
  // The two Milo lines stay separate on the receipt, in the order they were sent, though stock
  // treats them as one.
  ASSERT_EQ(receipt["lineItems"].size(), 3u);
  EXPECT_EQ(receipt["lineItems"][1],
            (json{{"description", "Gift wrap"}, {"quantity", 1}, {"totalPesewas", 500}}));

  // The invoice as every list shows it: paid in full by what was kept (the change came off the
  // cash), billed to the walk-in customer.
  const std::string id = receipt["invoiceId"];
  const json invoice = Call("GET", "/invoices/" + id).data();
  EXPECT_EQ(invoice["status"], "Paid");
  EXPECT_EQ(invoice["totalPesewas"], 23500);
  EXPECT_EQ(invoice["paidPesewas"], 23500);
  EXPECT_EQ(invoice["balancePesewas"], 0);
  EXPECT_EQ(invoice["notes"], "Counter 1");
  const json party = Call("GET", "/parties/" + invoice["partyId"].get<std::string>()).data();
  EXPECT_EQ(party["name"], "Walk-in Customer");
  // A multiset, so the comparison does not depend on the order of the payments and still notices a
  // duplicate.
  std::multiset<std::pair<std::string, int64_t>> kept;
  for (const json& p : Call("GET", "/payments?search=INV-0001").data()) {
    EXPECT_EQ(p["accountId"], till_);
    EXPECT_EQ(p["invoiceId"], id);
    kept.insert({p["paymentMethod"].get<std::string>(), p["amountPesewas"].get<int64_t>()});
  }
  // The change of 1500 comes off the cash, 5000 - 1500 = 3500, while Mobile Money is kept whole.
  // Together that is 23500, the invoice total and the balance of the till.
  EXPECT_EQ(kept, (std::multiset<std::pair<std::string, int64_t>>{{"MobileMoney", 20000},
                                                                  {"Cash", 3500}}));
  EXPECT_EQ(Call("GET", "/accounts/" + till_).data()["balancePesewas"], 23500);

  // One sale movement for the item, whatever the lines; the untracked service has none.
  const json milo = Call("GET", "/items/" + milo_).data();
  EXPECT_EQ(milo["currentStock"], 48);
  ASSERT_EQ(milo["recentStockMovements"].size(), 1u);
  EXPECT_EQ(milo["recentStockMovements"][0]["movementType"], "Sale");
  EXPECT_EQ(milo["recentStockMovements"][0]["quantity"], -2);
  EXPECT_EQ(milo["recentStockMovements"][0]["notes"], "Sale INV-0001");

  // Another device pulls the sale, its payments, the new customer and the item's stock.
  std::multiset<std::string> pulled;
  const json changes =
      Call("POST", "/sync/pull", {{"deviceId", "d"}, {"sinceVersion", since}}).data()["changes"];
  for (const json& c : changes) {
    pulled.insert(c["entityType"].get<std::string>());
    if (c["entityType"] == "item") {
      EXPECT_EQ(c["payload"]["currentStock"], 48);
    }
  }
  // Exactly five changes. A plain set would hide a missing second payment, and the account is not
  // among them although its balance moved.
  EXPECT_EQ(pulled, (std::multiset<std::string>{"party", "item", "invoice", "payment", "payment"}));

  // A second walk-in sale bills the same customer; a named customer is billed by name.
  const std::string ama = Made("/parties", {{"name", "Ama Mensah"}, {"type", "Customer"}});
  auto second = Checkout(Sale(json::array({Paid("Card", 12000)})));
  ASSERT_EQ(second.status, 201) << second.body;
  EXPECT_EQ(second.data()["invoiceNumber"], "INV-0002");
  // Both walk-in sales point to the same party id, so the walk-in customer is reused and not made
  // again.
  EXPECT_EQ(
      Call("GET", "/invoices/" + second.data()["invoiceId"].get<std::string>()).data()["partyId"],
      invoice["partyId"]);
  json named = Sale(json::array({Paid("Cash", 5000)}));  // part of 120.00
  named["partyId"] = ama;
  auto third = Checkout(named);
  ASSERT_EQ(third.status, 201) << third.body;
  const json owed = Call("GET", "/invoices/" + third.data()["invoiceId"].get<std::string>()).data();
  EXPECT_EQ(owed["partyId"], ama);
  EXPECT_EQ(owed["status"], "PartiallyPaid");
  // A named customer may pay in part: 7000 of the 12000 stays open on the invoice.
  EXPECT_EQ(owed["balancePesewas"], 12000 - 5000);
  // The walk-in customer and Ama.
  EXPECT_EQ(Count("/parties"), 2);
}

TEST_P(PointOfSale, DaySummaryCountsTheDaysSalesAndTakingsByMethod) {
  Stock();
  // The date comes from the server, so the test need not work out which day the server takes it to
  // be.
  const std::string today = Call("GET", "/pos/day-summary").data()["date"];
  // A day without sales answers a full set of zeros, not an error or missing fields.
  EXPECT_EQ(Call("GET", "/pos/day-summary").data(), (json{{"date", today},
                                                          {"totalTransactions", 0},
                                                          {"totalSalesPesewas", 0},
                                                          {"cashPesewas", 0},
                                                          {"momoMoneyPesewas", 0},
                                                          {"cardPesewas", 0},
                                                          {"otherPesewas", 0},
                                                          {"totalVatPesewas", 0}}));
  // 120.00 each (VAT 15.00): by cash with change, split Mobile Money and bank transfer, by card.
  ASSERT_EQ(Checkout(Sale(json::array({Paid("Cash", 20000)}))).status, 201);
  // One sale with two payments, 10000 + 2000 = 12000: it must count as one transaction but appear
  // under two methods.
  ASSERT_EQ(
      Checkout(Sale(json::array({Paid("MobileMoney", 10000), Paid("BankTransfer", 2000)}))).status,
      201);
  const auto card = Checkout(Sale(json::array({Paid("Card", 12000)})));
  ASSERT_EQ(card.status, 201);
  // A void sale is no sale.
  const auto voided = Checkout(Sale(json::array({Paid("Cash", 12000)})));
  ASSERT_EQ(voided.status, 201);
  auto v = Call("POST", "/invoices/" + voided.data()["invoiceId"].get<std::string>() + "/void");
  ASSERT_EQ(v.status, 200) << v.body;

  auto summary = Call("GET", "/pos/day-summary?date=" + today);
  ASSERT_EQ(summary.status, 200) << summary.body;
  const json s = summary.data();
  EXPECT_EQ(s["totalTransactions"], 3);
  EXPECT_EQ(s["totalSalesPesewas"], 3 * 12000);
  EXPECT_EQ(s["totalVatPesewas"], 3 * 1500);
  // The first sale took 20000 and gave 8000 back, so 12000 counts as cash. Counting the void sale
  // too would make it 24000.
  EXPECT_EQ(s["cashPesewas"], 12000);
  EXPECT_EQ(s["momoMoneyPesewas"], 10000);
  EXPECT_EQ(s["cardPesewas"], 12000);
  // The bank transfer has no figure of its own and falls under other.
  EXPECT_EQ(s["otherPesewas"], 2000);

  EXPECT_EQ(Call("GET", "/pos/day-summary?date=2020-01-01").data()["totalTransactions"], 0);
  EXPECT_EQ(Call("GET", "/pos/day-summary?date=yesterday").status, 400);
}

TEST_P(PointOfSale, ConcurrentTillsTakeDistinctNumbersAndEverySaleMovesStock) {
  Stock();
  const auto second_till = server().SignIn("0501234567");
  auto store = OpenSameStore();
  ASSERT_TRUE(store
                  ->AddMember({company_, "", second_till.user_id, domain::Role::kSalesperson,
                               std::nullopt, std::nullopt, true, FromMillis(1)})
                  .ok());
  constexpr int kEach = 6;
  // One list per till: each thread appends to its own, so no lock is needed.
  std::vector<std::string> numbers[2];
  // EXPECT keeps the loop going after a failed sale, and a.ok() keeps an error answer from being
  // read as a receipt.
  auto ring_up = [&](int till, const std::string& token) {
    for (int i = 0; i < kEach; ++i) {
      auto a = Checkout(Sale(json::array({Paid("Cash", 12000)})), token);
      EXPECT_EQ(a.status, 201) << a.body;
      if (a.ok()) numbers[till].push_back(a.data()["invoiceNumber"]);
    }
  };
  std::thread a(ring_up, 0, owner_.access_token);
  std::thread b(ring_up, 1, second_till.access_token);
  a.join();
  b.join();

  // The set drops duplicates, so 12 entries mean that no number was given twice.
  std::set<std::string> distinct(numbers[0].begin(), numbers[0].end());
  distinct.insert(numbers[1].begin(), numbers[1].end());
  ASSERT_EQ(distinct.size(), 2u * kEach);
  // The numbers are padded with zeros, so text order is number order here. With 12 different
  // numbers, a first of 0001 and a last of 0012 leave no gaps.
  EXPECT_EQ(*distinct.begin(), "INV-0001");
  EXPECT_EQ(*distinct.rbegin(), "INV-0012");
  // 50 - 12 = 38; a lost update between the two tills would leave more.
  EXPECT_EQ(StockOf(milo_), 50 - 2 * kEach);
  EXPECT_EQ(Count("/parties"), 1);  // one walk-in customer, however the first sales raced
  EXPECT_EQ(Call("GET", "/pos/day-summary").data()["cashPesewas"], 2 * kEach * 12000);
}

TEST_P(PointOfSale, ARetriedRequestAnswersTheSaleItMadeAndMakesNothingTwice) {
  Stock();
  // Paying 20000 for 12000 gives change of 8000, so the repeated answer has to bring back the
  // change as well.
  json body = Sale(json::array({Paid("Cash", 20000)}));
  body["clientRequestId"] = "till-1-sale-7";
  auto first = Checkout(body);
  ASSERT_EQ(first.status, 201) << first.body;
  auto again = Checkout(body);
  // The repeat gets 201 like the first call, so a till need not tell the two apart.
  ASSERT_EQ(again.status, 201) << again.body;
  EXPECT_EQ(again.data(), first.data());  // the same receipt, change included

  // Sent twice at once (the first answer was lost on the way).
  body["clientRequestId"] = "till-1-sale-8";
  // Each thread writes to its own slot, and the slots are read after both joins.
  HttpAnswer racing[2];
  std::thread t0([&] { racing[0] = Checkout(body); });
  std::thread t1([&] { racing[1] = Checkout(body); });
  t0.join();
  t1.join();
  ASSERT_EQ(racing[0].status, 201) << racing[0].body;
  ASSERT_EQ(racing[1].status, 201) << racing[1].body;
  EXPECT_EQ(racing[0].data()["invoiceNumber"], racing[1].data()["invoiceNumber"]);

  // Four requests under two request ids made two sales: two invoices, two payments and 50 - 2 = 48
  // in stock.
  EXPECT_EQ(Count("/invoices"), 2);
  EXPECT_EQ(Count("/payments"), 2);
  EXPECT_EQ(StockOf(milo_), 48);
  // Another request id is another sale.
  body["clientRequestId"] = "till-1-sale-9";
  // The number follows straight on from the second sale, so the repeated requests used none up.
  EXPECT_EQ(Checkout(body).data()["invoiceNumber"], "INV-0003");
}

TEST_P(PointOfSale, WithoutADefaultAccountNothingIsSoldAndNoNumberIsUsed) {
  Stock();
  // Takes the default mark off the one account the company has, leaving the account itself in
  // place.
  ASSERT_EQ(
      Call("PUT", "/accounts/" + till_, {{"name", "Till"}, {"type", "Cash"}, {"isDefault", false}})
          .status,
      200);
  auto refused = Checkout(Sale(json::array({Paid("Cash", 12000)})));
  EXPECT_EQ(refused.status, 400) << refused.body;
  const std::string message = refused.json["errors"][0]["message"];
  EXPECT_NE(message.find("default account"), std::string::npos) << message;
  EXPECT_EQ(Count("/invoices"), 0);
  // The walk-in customer is made by the first sale that goes through, so the refused one must not
  // leave it behind.
  EXPECT_EQ(Count("/parties"), 0);
  EXPECT_EQ(StockOf(milo_), 50);

  // The new default is a Mobile Money account and the sale is paid in cash: being the default
  // decides where the money goes, not the account's type.
  Made("/accounts", {{"name", "MoMo"}, {"type", "MobileMoney"}, {"isDefault", true}});
  auto sold = Checkout(Sale(json::array({Paid("Cash", 12000)})));
  ASSERT_EQ(sold.status, 201) << sold.body;
  EXPECT_EQ(sold.data()["invoiceNumber"], "INV-0001");
}

TEST_P(PointOfSale, SellingNeedsTheRightsOfInvoicingAndTakingPaymentAndBadSalesAreRefused) {
  Stock();
  auto store = OpenSameStore();
  // A custom role gets its rights from the list of keys. The salesperson below passes no list and
  // can sell with the rights of the role itself.
  auto member = [&](const std::string& phone, domain::Role role,
                    std::optional<std::vector<std::string>> keys) {
    const auto s = server().SignIn(phone);
    EXPECT_TRUE(
        store->AddMember({company_, "", s.user_id, role, std::nullopt, keys, true, FromMillis(1)})
            .ok());
    return s.access_token;
  };
  // This member and the next both hold UsePOS and lack one of the two rights, so the refusals show
  // that using the counter is not enough: a sale needs CreateInvoice and RecordPayment together.
  const std::string invoices_only =
      member("0501111111", domain::Role::kCustom,
             std::vector<std::string>{"CreateInvoice", "ViewInvoices", "UsePOS"});
  const std::string payments_only =
      member("0502222222", domain::Role::kCustom,
             std::vector<std::string>{"RecordPayment", "ViewInvoices", "UsePOS"});
  // Can view items but lacks UsePOS, so scanning and the day summary are closed to this member.
  const std::string viewer = member("0503333333", domain::Role::kCustom,
                                    std::vector<std::string>{"ViewInvoices", "ViewItems"});
  const json sale = Sale(json::array({Paid("Cash", 12000)}));
  EXPECT_EQ(Checkout(sale, invoices_only).status, 403);
  EXPECT_EQ(Checkout(sale, payments_only).status, 403);
  EXPECT_EQ(Call("GET", "/pos/scan/MILO-400", nullptr, viewer).status, 403);
  EXPECT_EQ(Call("GET", "/pos/day-summary", nullptr, viewer).status, 403);
  EXPECT_EQ(Count("/invoices"), 0);
  EXPECT_EQ(StockOf(milo_), 50);
  // The one sale in this test that goes through; the final counts are measured against it.
  EXPECT_EQ(Checkout(sale, member("0504444444", domain::Role::kSalesperson, std::nullopt)).status,
            201);

  // Another company's item is not found there, and cannot be sold from here.
  const auto bob = server().SignIn("0505555555");
  const std::string other = server().CreateCompany(bob, "Bob Stores");
  EXPECT_EQ(server().Call("GET", "/pos/scan/MILO-400", nullptr, bob.access_token, other).status,
            404);
  // Bob's company gets a default account of its own, so the checkout below fails on the foreign
  // item and not on a missing account.
  server().Call("POST", "/accounts", {{"name", "Till"}, {"type", "Cash"}, {"isDefault", true}},
                bob.access_token, other);
  EXPECT_EQ(server().Call("POST", "/pos/checkout", sale, bob.access_token, other).status, 404);

  const json line = Line(milo_, "Milo 400g", 1, 10000);
  // Copies the valid sale and replaces one key, so each bad body differs from an accepted one in a
  // single place.
  auto with = [&](const char* key, json value) {
    json b = sale;
    b[key] = std::move(value);
    return b;
  };
  // Does the same one level down: a single line with one key changed, put into an otherwise valid
  // sale.
  auto line_with = [&](const char* key, json value) {
    json l = line;
    l[key] = std::move(value);
    return with("lineItems", json::array({l}));
  };
  const std::vector<json> bad = {
      with("lineItems", json::array()),
      with("payments", json::array()),
      with("payments", json::array({Paid("Cheque", 12000)})),
      with("payments", json::array({Paid("Cash", 0)})),
      with("payments", json::array({Paid("Cash", -5)})),
      with("discountPesewas", -1),
      with("partyId", "no-such-party"),
      line_with("quantity", 0),
      line_with("quantity", 1.5),
      line_with("unitPricePesewas", -100),
      line_with("taxRate", "Luxury"),
      line_with("description", ""),
      line_with("itemId", "no-such-item"),
  };
  for (const json& b : bad) {
    const auto a = Checkout(b);
    // The list mixes malformed values with ids that do not exist, so either status counts as a
    // refusal; the body is printed to show which case failed.
    EXPECT_TRUE(a.status == 400 || a.status == 404) << b.dump() << " " << a.body;
  }
  // Just the salesperson's sale remains: one invoice, and 50 - 1 = 49 in stock.
  EXPECT_EQ(Count("/invoices"), 1);
  EXPECT_EQ(StockOf(milo_), 49);
}

}  // namespace

LUMENO_ON_BOTH_ENGINES(PointOfSale);

}  // namespace lumeno::testing
