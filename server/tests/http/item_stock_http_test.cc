// Item stock against the real server on both engines: the ledger of adjustments (concurrent
// adjustments from two devices both count), refusals, low-stock alerts and the list filter, the
// stock summary, and what devices pull.

#include <algorithm>
#include <thread>
#include <vector>

#include "domain/records.h"
#include "http/http_fixture.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// Exercises item stock through HTTP calls to a running server: adjustments, low-stock views, the
// stock summary, sync and the pharmacy fields. A test makes its items with MakeItem, moves stock
// with Adjust and reads the outcome back with Item, so the checks rest on the server's answers.
// These helpers add no state; they use the owner and company that the base SetUp prepares, which
// lets two threads call them at once. The database is opened directly just to add a second member
// to the company, before that member's first call there.
class ItemStock : public CompanyHttpTest {
 protected:
  // A failed create is reported here and gives an empty id, because a function that returns a
  // value cannot use ASSERT. The a.ok() check keeps an error answer from being read as an item.
  std::string MakeItem(json body) const {
    auto a = Call("POST", "/items", std::move(body));
    EXPECT_EQ(a.status, 201) << a.body;
    return a.ok() ? a.data()["id"].get<std::string>() : "";
  }
  // Asks the server again on each call, so a test that compares several fields with one another
  // keeps a single answer.
  json Item(const std::string& id) const { return Call("GET", "/items/" + id).data(); }
  // Returns the whole answer, so that refusals can be checked by status and body. An empty token
  // means the owner, as in Call.
  HttpAnswer Adjust(const std::string& id, json body, const std::string& token = "") const {
    return Call("POST", "/items/" + id + "/adjust-stock", std::move(body), token);
  }
};

TEST_P(ItemStock, AdjustmentsFromTwoDevicesAtOnceAllCount) {
  const std::string id = MakeItem({{"name", "Milo 400g"},
                                   {"type", "Product"},
                                   {"salePricePesewas", 3500},
                                   {"trackInventory", true},
                                   {"openingStock", 10},
                                   {"lowStockThreshold", 5}});
  // A second member on another device.
  const auto second_device = server().SignIn("0501234567");
  // The membership is written straight to the database the server uses. It has to be there before
  // the threads start, since the second device acts in this company with its own token.
  auto store = OpenSameStore();
  ASSERT_TRUE(store
                  ->AddMember({company_, "", second_device.user_id, domain::Role::kAdmin,
                               std::nullopt, std::nullopt, true, FromMillis(1)})
                  .ok());
  // Eight removals of 1 from an opening stock of 10 leave at least 2 even if they all run before
  // the first addition, so no order of the threads can run into the refusal at zero.
  constexpr int kEach = 8;
  // EXPECT lets the loop carry on after a failure, so the remaining adjustments are still sent.
  // The lambda holds references to locals of the test, which is why both threads must be joined
  // before the test ends.
  auto adjust_many = [&](const std::string& token, int quantity) {
    for (int i = 0; i < kEach; ++i) {
      auto a = Adjust(id, {{"quantity", quantity}, {"notes", "count"}}, token);
      EXPECT_EQ(a.status, 200) << a.body;
    }
  };
  std::thread a(adjust_many, owner_.access_token, 3);
  std::thread b(adjust_many, second_device.access_token, -1);
  // Both joins come before the read below; otherwise the item could be fetched while adjustments
  // are still on their way.
  a.join();
  b.join();

  const json item = Item(id);
  // 10 + 8 * 3 - 8 = 26, whatever the interleaving. An update that overwrote the other device's
  // would give a different figure.
  EXPECT_EQ(item["currentStock"], 10 + kEach * 3 - kEach);
  EXPECT_EQ(item["openingStock"], 10);
  // 16 movements: the opening stock adds none of its own. ASSERT, because the next lines index
  // into the list.
  ASSERT_EQ(item["recentStockMovements"].size(), 2u * kEach);
  const json& newest = item["recentStockMovements"][0];
  // Movements come newest first, so entry 0 holds the balance that is current now.
  EXPECT_EQ(newest["balanceAfter"], item["currentStock"]);
  EXPECT_EQ(newest["movementType"], "Adjustment");
  EXPECT_EQ(newest["notes"], "count");
  // Each balance follows from the one before it.
  const json& moves = item["recentStockMovements"];
  // Entry i + 1 is the older neighbour: after a balance of 13, a removal of 1 must show 12 = 13 +
  // (-1). Writing the bound as i + 1 < size() also avoids the unsigned wrap that size() - 1 would
  // give on an empty list.
  for (std::size_t i = 0; i + 1 < moves.size(); ++i) {
    EXPECT_EQ(moves[i]["balanceAfter"].get<int64_t>(),
              moves[i + 1]["balanceAfter"].get<int64_t>() + moves[i]["quantity"].get<int64_t>());
  }
}

TEST_P(ItemStock, RemovalsStopAtZeroAndLowStockFollowsTheLedger) {
  const std::string id = MakeItem({{"name", "Sugar 1kg"},
                                   {"type", "Product"},
                                   {"salePricePesewas", 1200},
                                   {"purchasePricePesewas", 900},
                                   {"trackInventory", true},
                                   {"openingStock", 6},
                                   {"lowStockThreshold", 5}});
  // A service with a threshold but no stock tracking: it would show up in the alerts and the
  // filtered list if tracking were not taken into account.
  MakeItem({{"name", "Delivery"},
            {"type", "Service"},
            {"salePricePesewas", 500},
            {"trackInventory", false},
            {"lowStockThreshold", 5}});
  auto alerts = [&] { return Call("GET", "/items/low-stock-alerts").data()["lowStockItemCount"]; };
  // The total sits in meta, next to the data, so this reads the whole JSON answer instead of
  // data().
  auto low_listed = [&] {
    return Call("GET", "/items?lowStockOnly=true").json["meta"]["totalCount"].get<int64_t>();
  };
  // A stock of 6 is above the threshold of 5, so nothing is low yet.
  EXPECT_EQ(alerts(), 0);
  EXPECT_EQ(low_listed(), 0);

  // Taking 7 from 6 would leave -1. The refusal must also leave the stock alone, which the next
  // removal shows by ending at 5.
  auto refused = Adjust(id, {{"quantity", -7}});
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.body.find("Cannot remove 7 units. Current stock is 6."), std::string::npos);

  auto removed = Adjust(id, {{"quantity", -1}});
  ASSERT_EQ(removed.status, 200) << removed.body;
  EXPECT_EQ(removed.data()["currentStock"], 5);
  EXPECT_EQ(Item(id)["isLowStock"], true);  // 5 is at the threshold
  EXPECT_EQ(alerts(), 1);
  EXPECT_EQ(low_listed(), 1);
  // Removing exactly what is left is allowed: 5 - 5 = 0.
  EXPECT_EQ(Adjust(id, {{"quantity", -5}}).data()["currentStock"], 0);

  // Each adjustment is in the activity log; the refused one is not.
  auto log = Call("GET", "/team/audit-log?fromDate=2000-01-01&toDate=2999-12-31&pageSize=100");
  ASSERT_EQ(log.status, 200) << log.body;
  std::vector<std::string> adjustments;
  // The log holds other actions as well, so the stock entries are picked out by their action name.
  for (const auto& e : log.data()) {
    if (e["action"] == "StockAdjusted") adjustments.push_back(e["details"].get<std::string>());
  }
  // Sorted so that the comparison does not depend on the order in which the log lists its entries.
  std::sort(adjustments.begin(), adjustments.end());
  EXPECT_EQ(adjustments,
            (std::vector<std::string>{"Sugar 1kg: -1 (now 5)", "Sugar 1kg: -5 (now 0)"}));

  auto summary = Call("GET", "/items/stock-summary");
  ASSERT_EQ(summary.status, 200) << summary.body;
  ASSERT_EQ(summary.data().size(), 1u);  // the service does not track stock
  EXPECT_EQ(summary.data()[0]["currentStock"], 0);
  EXPECT_EQ(Adjust(id, {{"quantity", 4}}).status, 200);
  // The value uses the purchase price: 4 * 900 = 3600, where the sale price of 1200 would give
  // 4800.
  EXPECT_EQ(Call("GET", "/items/stock-summary").data()[0]["stockValuePesewas"], 4 * 900);

  // Zero, a fraction, a number sent as text, a missing quantity, and notes that are not text. The
  // last one has a valid quantity, so the notes alone must cause the refusal.
  for (const json& bad : {json{{"quantity", 0}}, json{{"quantity", 1.5}}, json{{"quantity", "3"}},
                          json::object(), json{{"quantity", 1}, {"notes", 7}}}) {
    EXPECT_EQ(Adjust(id, bad).status, 400) << bad.dump();
  }
}

TEST_P(ItemStock, DevicesPullTheCurrentStockAndNeverMoveTheOpeningStock) {
  const std::string id = MakeItem({{"name", "Rice 5kg"},
                                   {"type", "Product"},
                                   {"salePricePesewas", 9000},
                                   {"trackInventory", true},
                                   {"openingStock", 10}});
  ASSERT_EQ(Adjust(id, {{"quantity", 5}}).status, 200);
  auto pulled = Call("POST", "/sync/pull", {{"deviceId", "device-b"}, {"sinceVersion", 0}});
  ASSERT_EQ(pulled.status, 200) << pulled.body;
  json copy;
  // If the item appears more than once, the last change wins. If it does not appear at all, copy
  // stays null and the ASSERT below stops the test.
  for (const auto& c : pulled.data()["changes"]) {
    if (c["entityId"] == id) copy = c["payload"];
  }
  ASSERT_TRUE(copy.is_object()) << pulled.body;
  EXPECT_EQ(copy["openingStock"], 10);
  EXPECT_EQ(copy["currentStock"], 15);

  // A device edits its copy and pushes it back carrying its stock as the opening stock (as
  // devices that keep no current stock of their own do): the stock stays 15, not 20.
  copy["name"] = "Rice 5kg bag";
  copy["openingStock"] = 15;
  auto pushed = Call("POST", "/sync/push",
                     {{"deviceId", "device-b"},
                      {"changes", json::array({{{"entityType", "item"},
                                                {"entityId", id},
                                                {"operation", "update"},
                                                {"payload", copy}}})}});
  ASSERT_EQ(pushed.status, 200) << pushed.body;
  const json item = Item(id);
  // The new name proves that the push was applied; without this check, an ignored push would also
  // leave the stock at 15.
  EXPECT_EQ(item["name"], "Rice 5kg bag");
  EXPECT_EQ(item["currentStock"], 15);
  EXPECT_EQ(item["openingStock"], 10);

  // An item never adjusted is pulled with its opening stock as its current stock.
  const std::string fresh = MakeItem(
      {{"name", "Salt"}, {"type", "Product"}, {"salePricePesewas", 200}, {"openingStock", 4}});
  pulled = Call("POST", "/sync/pull", {{"deviceId", "device-b"}, {"sinceVersion", 0}});
  ASSERT_EQ(pulled.status, 200) << pulled.body;
  for (const auto& c : pulled.data()["changes"]) {
    if (c["entityId"] == fresh) {
      EXPECT_EQ(c["payload"]["currentStock"], 4) << pulled.body;
      EXPECT_EQ(c["payload"]["openingStock"], 4) << pulled.body;
    }
  }
}

TEST_P(ItemStock, AdjustingNeedsEditItemAndStaysInItsCompany) {
  const std::string id = MakeItem({{"name", "Soap"},
                                   {"type", "Product"},
                                   {"salePricePesewas", 300},
                                   {"trackInventory", true},
                                   {"openingStock", 3}});
  const auto bob = server().SignIn("0501234567");
  auto store = OpenSameStore();
  ASSERT_TRUE(store
                  ->AddMember({company_, "", bob.user_id, domain::Role::kSalesperson, std::nullopt,
                               std::nullopt, true, FromMillis(1)})
                  .ok());
  // A salesperson may read the alerts but not change stock, so the same token gets 403 here and
  // 200 on the next line.
  EXPECT_EQ(Adjust(id, {{"quantity", 1}}, bob.access_token).status, 403);
  EXPECT_EQ(Call("GET", "/items/low-stock-alerts", nullptr, bob.access_token).status, 200);

  // Bob owns this second company, so missing rights cannot explain the refusal: the item simply
  // does not exist there. The call goes through server() because Call is tied to company_.
  const std::string other = server().CreateCompany(bob, "Bob Stores");
  auto theirs = server().Call("POST", "/items/" + id + "/adjust-stock", {{"quantity", 1}},
                              bob.access_token, other);
  EXPECT_EQ(theirs.status, 404);
  EXPECT_EQ(Item(id)["currentStock"], 3);
}

TEST_P(ItemStock, PharmacyDetailsSurviveCopiesThatDoNotCarryThem) {
  const json details = {{"drugSchedule", "Controlled"},
                        {"genericName", "Diazepam"},
                        {"manufacturer", "Ernest Chemists"},
                        {"dosageForm", "Tablet"},
                        {"strength", "5mg"},
                        {"requiresPrescription", true},
                        {"nhiaCode", "DIAZEPTA1"},
                        {"storageCondition", "ControlledRoom"}};
  json body = {{"name", "Valium 5mg"}, {"type", "Product"}, {"salePricePesewas", 1200}};
  body.update(details);
  const std::string id = MakeItem(body);
  // A key absent from the answer reads as null here, so an expected nullptr matches both a missing
  // field and an explicit null.
  auto expect_details = [&](const json& want, const char* when) {
    const json item = Item(id);
    for (const auto& [key, value] : want.items())
      EXPECT_EQ(item.value(key, json()), value) << when << ": " << key;
  };
  expect_details(details, "created");

  // A device without the columns pushes its copy back: the stored details stay.
  auto pulled = Call("POST", "/sync/pull", {{"deviceId", "device-b"}, {"sinceVersion", 0}});
  ASSERT_EQ(pulled.status, 200) << pulled.body;
  json copy;
  for (const auto& c : pulled.data()["changes"]) {
    if (c["entityId"] == id) copy = c["payload"];
  }
  ASSERT_TRUE(copy.is_object()) << pulled.body;
  EXPECT_EQ(copy["drugSchedule"], "Controlled");
  // The loop walks details and erases from copy, so the erasing does not disturb the iteration.
  for (const auto& [key, value] : details.items()) copy.erase(key);
  copy["name"] = "Valium 5mg tablets";
  auto push = [&](const json& payload) {
    return Call("POST", "/sync/push",
                {{"deviceId", "device-b"},
                 {"changes", json::array({{{"entityType", "item"},
                                           {"entityId", id},
                                           {"operation", "update"},
                                           {"payload", payload}}})}});
  };
  auto pushed = push(copy);
  ASSERT_EQ(pushed.status, 200) << pushed.body;
  // A push answers 200 even when it refuses a change; the rejected list tells whether this one was
  // taken.
  EXPECT_EQ(pushed.data()["rejected"], json::array()) << pushed.body;
  EXPECT_EQ(Item(id)["name"], "Valium 5mg tablets");
  expect_details(details, "device push without them");

  // A form without the pharmacy card (a general company's) keeps them too.
  auto put = Call("PUT", "/items/" + id,
                  {{"name", "Valium"}, {"type", "Product"}, {"salePricePesewas", 1300}});
  ASSERT_EQ(put.status, 200) << put.body;
  expect_details(details, "update without them");

  // A copy that carries them replaces them as a whole: what it leaves out is cleared.
  json with = copy;
  // Copy lost all eight fields above, so this payload carries just two of them. The six left out
  // are the ones to be cleared.
  with["drugSchedule"] = "OTC";
  with["requiresPrescription"] = false;
  ASSERT_EQ(push(with).data()["rejected"], json::array());
  expect_details({{"drugSchedule", "OTC"},
                  {"requiresPrescription", false},
                  {"genericName", nullptr},
                  {"dosageForm", nullptr}},
                 "device push with them");

  // An item made without them reads the defaults.
  const json plain =
      Item(MakeItem({{"name", "Bread"}, {"type", "Product"}, {"salePricePesewas", 900}}));
  EXPECT_EQ(plain["drugSchedule"], "None");
  EXPECT_EQ(plain["requiresPrescription"], false);
}

TEST_P(ItemStock, PharmacyChoicesOutsideTheirListsAreRefused) {
  const json base = {{"name", "Amoxil"}, {"type", "Product"}, {"salePricePesewas", 500}};
  // "otc" is refused although "OTC" is accepted in the test above, so letter case matters. "yes"
  // is text where a boolean is needed.
  const struct {
    const char* field;
    json value;
  } cases[] = {{"drugSchedule", "Banned"},
               {"dosageForm", "Gel"},
               {"storageCondition", "Warm"},
               {"drugSchedule", "otc"},
               {"requiresPrescription", "yes"}};
  for (const auto& c : cases) {
    // Starts again from the valid base each time, so one wrong field alone is behind each refusal.
    json body = base;
    body[c.field] = c.value;
    auto created = Call("POST", "/items", body);
    EXPECT_EQ(created.status, 400) << c.field << " " << created.body;
    json payload = body;
    payload["id"] = "bad-" + std::string(c.field);
    auto pushed = Call("POST", "/sync/push",
                       {{"deviceId", "device-b"},
                        {"changes", json::array({{{"entityType", "item"},
                                                  {"entityId", payload["id"]},
                                                  {"operation", "create"},
                                                  {"payload", payload}}})}});
    ASSERT_EQ(pushed.status, 200) << pushed.body;
    // The push itself succeeds and the refusal is in its list. The size is asserted first because
    // the next check reads entry 0.
    ASSERT_EQ(pushed.data()["rejected"].size(), 1u) << pushed.body;
    EXPECT_NE(pushed.data()["rejected"][0]["reason"].get<std::string>().find(c.field),
              std::string::npos)
        << pushed.body;
  }
  // Neither the direct creates nor the pushed ones left an item behind.
  EXPECT_EQ(Call("GET", "/items").json["meta"]["totalCount"], 0);
}

LUMENO_ON_BOTH_ENGINES(ItemStock);

}  // namespace
}  // namespace lumeno::testing
