// POST /sync/push and /sync/pull against the real server: versions, paging, replays, tenancy,
// validation, payments against documents, deletes and permissions.

#include <algorithm>
#include <atomic>
#include <thread>

#include "domain/records.h"
#include "http/http_fixture.h"
#include "http/pushed_changes.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

json Party(const std::string& id, const std::string& name) {
  return {{"id", id}, {"name", name}, {"type", "Customer"}, {"createdAt", kAt}, {"updatedAt", kAt}};
}

json Document(const std::string& id, const std::string& party, int64_t total) {
  json line = {{"id", id + "-l1"},      {"description", "Rice 50kg"},
               {"quantity", 2},         {"unitPricePesewas", total / 2},
               {"totalPesewas", total}, {"createdAt", kAt},
               {"updatedAt", kAt}};
  return {{"id", id},
          {"documentType", "SaleInvoice"},
          {"invoiceNumber", "INV-0001"},
          {"partyId", party},
          {"invoiceDate", "2026-03-01"},
          {"subtotalPesewas", total},
          {"totalPesewas", total},
          {"balancePesewas", total},
          {"status", "Sent"},
          {"createdByUserId", ""},
          {"createdAt", kAt},
          {"updatedAt", kAt},
          {"lineItems", json::array({line})}};
}

// A push answer's rejections as entity id and reason.
json Reasons(const json& answer) {
  json out = json::array();
  for (const auto& r : answer["rejected"]) {
    out.push_back({{"entityId", r["entityId"]}, {"reason", r["reason"]}});
  }
  return out;
}

json Payment(const std::string& id, const std::string& document, int64_t amount) {
  return {{"id", id},
          {"direction", "In"},
          {"partyId", "party-1"},
          {"invoiceId", document},
          {"accountId", "account-1"},
          {"amountPesewas", amount},
          {"paymentDate", "2026-03-02"},
          {"paymentMethod", "MobileMoney"},
          {"createdByUserId", ""},
          {"createdAt", kAt},
          {"updatedAt", kAt}};
}

class Sync : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    if (IsSkipped()) return;
    owner_ = server().SignIn("0241234567");
    company_ = server().CreateCompany(owner_, "Kofi Traders");
  }

  // A list, not json: a braced list of one change would otherwise become that change.
  HttpAnswer Push(const std::vector<json>& changes, const std::string& company = "",
                  const std::string& token = "") const {
    return server().Call(
        "POST", "/sync/push", {{"deviceId", "device-a"}, {"changes", json(changes)}},
        token.empty() ? owner_.access_token : token, company.empty() ? company_ : company);
  }
  // Pushes and expects every change accepted.
  void PushAll(const std::vector<json>& changes) const {
    auto a = Push(changes);
    ASSERT_EQ(a.status, 200) << a.body;
    ASSERT_EQ(a.data()["rejected"], json::array()) << a.body;
    ASSERT_EQ(a.data()["accepted"].size(), changes.size()) << a.body;
  }
  json Pull(int64_t since, const std::string& company = "", const std::string& token = "") const {
    auto a = server().Call(
        "POST", "/sync/pull", {{"deviceId", "device-b"}, {"sinceVersion", since}},
        token.empty() ? owner_.access_token : token, company.empty() ? company_ : company);
    EXPECT_EQ(a.status, 200) << a.body;
    return a.ok() ? a.data() : json::object();
  }
  // The latest pulled change of the entity, or null.
  json Latest(const std::string& type, const std::string& id) const {
    json found;
    const json page = Pull(0);
    for (const auto& c : page["changes"]) {
      if (c["entityType"] == type && c["entityId"] == id) found = c;
    }
    return found;
  }

  ServerProcess::Session owner_;
  std::string company_;
};

TEST_P(Sync, PushedRecordsComeBackWholeInVersionOrder) {
  json category = {{"id", "cat-1"}, {"name", "Fuel"}, {"createdAt", kAt}, {"updatedAt", kAt}};
  json item = {{"id", "item-1"},           {"name", "Rice"},     {"type", "Product"},
               {"salePricePesewas", 5000}, {"trackBatches", 1},  {"createdAt", kAt},
               {"updatedAt", kAt},         {"_sync_status", "x"}};
  // A device's create carries its caller's values without the row's times.
  json party = Party("party-1", "Ama");
  party.erase("createdAt");
  party.erase("updatedAt");
  json document = Document("doc-1", "party-1", 10000);
  document["lineItems"][0].erase("createdAt");
  PushAll({Change("party", "party-1", "create", party), Change("item", "item-1", "create", item),
           Change("expense_category", "cat-1", "create", category),
           Change("invoice", "doc-1", "create", document)});

  const json page = Pull(0);
  ASSERT_EQ(page["changes"].size(), 4u);
  EXPECT_EQ(page["hasMore"], false);
  int64_t last = 0;
  for (const auto& c : page["changes"]) {
    EXPECT_GT(c["syncVersion"].get<int64_t>(), last);
    last = c["syncVersion"];
    EXPECT_EQ(c["operation"], "create");
  }
  EXPECT_EQ(page["currentVersion"], last);
  EXPECT_EQ(page["changes"][0]["entityId"], "party-1");
  EXPECT_EQ(page["changes"][3]["entityId"], "doc-1");

  // Every field of the client's table is there: defaults filled, flags as booleans, unknown
  // keys dropped.
  const json& p = page["changes"][1]["payload"];
  EXPECT_EQ(p["trackInventory"], true);
  EXPECT_EQ(p["trackBatches"], true);
  EXPECT_EQ(p["taxRate"], "Standard");
  EXPECT_EQ(p["openingStock"], 0);
  EXPECT_TRUE(p.contains("hsCode") && p["hsCode"].is_null());
  EXPECT_FALSE(p.contains("_sync_status"));
  EXPECT_EQ(page["changes"][0]["payload"]["openingBalancePesewas"], 0);
  EXPECT_EQ(page["changes"][0]["payload"]["createdAt"], kAt);
  EXPECT_EQ(page["changes"][0]["payload"]["updatedAt"], kAt);
  const json& doc = page["changes"][3]["payload"];
  EXPECT_EQ(doc["isTaxInclusive"], false);
  EXPECT_EQ(doc["fulfillmentStatus"], "Unfulfilled");
  ASSERT_EQ(doc["lineItems"].size(), 1u);
  EXPECT_EQ(doc["lineItems"][0]["invoiceId"], "doc-1");
  EXPECT_EQ(doc["lineItems"][0]["quantityFulfilled"], 0);
  EXPECT_EQ(doc["lineItems"][0]["createdAt"], kAt);

  // Nothing after the cursor; an update moves the record to the end of the log.
  const json none = Pull(last);
  EXPECT_EQ(none["changes"], json::array());
  EXPECT_EQ(none["currentVersion"], last);
  PushAll({Change("party", "party-1", "update", Party("party-1", "Ama Mensah"))});
  const json next = Pull(last);
  ASSERT_EQ(next["changes"].size(), 1u);
  EXPECT_EQ(next["changes"][0]["operation"], "update");
  EXPECT_EQ(next["changes"][0]["payload"]["name"], "Ama Mensah");
  EXPECT_EQ(next["changes"][0]["syncVersion"], last + 1);
  EXPECT_EQ(Pull(0)["changes"].size(), 4u);  // one entry per record
}

TEST_P(Sync, PullPagesUntilHasMoreIsFalse) {
  for (int batch = 0; batch < 11; ++batch) {
    std::vector<json> changes;
    for (int i = 0; i < 50; ++i) {
      const std::string id = "party-" + std::to_string(batch * 50 + i);
      changes.push_back(Change("party", id, "create", Party(id, "P")));
    }
    PushAll(changes);
  }
  json first = Pull(0);
  ASSERT_EQ(first["changes"].size(), 500u);
  EXPECT_EQ(first["hasMore"], true);
  EXPECT_EQ(first["currentVersion"], 550);
  json second = Pull(first["changes"].back()["syncVersion"]);
  ASSERT_EQ(second["changes"].size(), 50u);
  EXPECT_EQ(second["hasMore"], false);
  EXPECT_EQ(second["changes"].front()["syncVersion"], 501);
  EXPECT_EQ(second["changes"].back()["syncVersion"], 550);
}

TEST_P(Sync, ReplaysAndRepeatedCreatesChangeNothingTwice) {
  // The document as a device holds it after recording the payment.
  json paid = Document("doc-1", "party-1", 10000);
  paid["paidPesewas"] = 4000;
  paid["balancePesewas"] = 6000;
  paid["status"] = "PartiallyPaid";
  const std::vector<json> batch = {
      Change("party", "party-1", "create", Party("party-1", "Ama")),
      Change("invoice", "doc-1", "create", paid),
      Change("payment", "pay-1", "create", Payment("pay-1", "doc-1", 4000))};
  PushAll(batch);
  const int64_t version = Pull(0)["currentVersion"];
  PushAll(batch);  // the answer was lost: the device sends the same batch again
  EXPECT_EQ(Pull(0)["currentVersion"], version);
  const json doc = Latest("invoice", "doc-1")["payload"];
  EXPECT_EQ(doc["paidPesewas"], 4000);
  EXPECT_EQ(doc["balancePesewas"], 6000);
  EXPECT_EQ(doc["status"], "PartiallyPaid");

  // A create for an id the company holds updates that record, without a second one.
  PushAll({Change("party", "party-1", "create", Party("party-1", "Ama Mensah"))});
  const json page = Pull(0);
  int parties = 0;
  for (const auto& c : page["changes"]) parties += c["entityType"] == "party" ? 1 : 0;
  EXPECT_EQ(parties, 1);
  EXPECT_EQ(Latest("party", "party-1")["payload"]["name"], "Ama Mensah");
  EXPECT_EQ(Latest("party", "party-1")["operation"], "update");
}

// A device that kept its own copy of a document while its change was pending pushes figures the
// service has since recomputed from another device's payment. Nothing changes on the service, but
// the document gets a new version so that the device is sent the service's figures.
TEST_P(Sync, AStaleCopyOfKeptFiguresIsSentBackToTheDevice) {
  PushAll({Change("party", "party-1", "create", Party("party-1", "Ama")),
           Change("invoice", "doc-1", "create", Document("doc-1", "party-1", 10000))});
  PushAll({Change("payment", "pay-1", "create", Payment("pay-1", "doc-1", 10000))});
  const int64_t version = Pull(0)["currentVersion"];
  ASSERT_EQ(Latest("invoice", "doc-1")["payload"]["status"], "Paid");

  json stale = Document("doc-1", "party-1", 10000);  // still "Sent" with the whole balance
  PushAll({Change("invoice", "doc-1", "update", stale)});
  const json after = Pull(version);
  ASSERT_EQ(after["changes"].size(), 1u);
  EXPECT_EQ(after["changes"][0]["entityId"], "doc-1");
  EXPECT_EQ(after["changes"][0]["payload"]["status"], "Paid");
  EXPECT_EQ(after["changes"][0]["payload"]["balancePesewas"], 0);

  // Once the device holds the service's figures, pushing them again changes nothing.
  json current = after["changes"][0]["payload"];
  PushAll({Change("invoice", "doc-1", "update", current)});
  EXPECT_EQ(Pull(0)["currentVersion"], after["currentVersion"]);
}

// Two devices offline both issue INV-0001 and push it: the company must never hold two documents
// of one series with one number, so the first to arrive keeps it and the other is refused, also
// within one batch, while another series may use the same text.
TEST_P(Sync, TwoDevicesPushingOneNumberLeaveOneDocumentWithIt) {
  auto push_from = [&](const std::string& device, const std::vector<json>& changes) {
    auto a = server().Call("POST", "/sync/push", {{"deviceId", device}, {"changes", json(changes)}},
                           owner_.access_token, company_);
    EXPECT_EQ(a.status, 200) << a.body;
    return a.ok() ? a.data() : json::object();
  };
  const std::string used = "Document number INV-0001 is already used by another document";
  PushAll({Change("party", "party-1", "create", Party("party-1", "Ama"))});
  json from_a = push_from(
      "device-a", {Change("invoice", "doc-a", "create", Document("doc-a", "party-1", 10000))});
  EXPECT_EQ(from_a["accepted"], json::array({"doc-a"}));

  json note = Document("doc-n", "party-1", 10000);
  note["documentType"] = "CreditNote";
  json from_b = push_from("device-b",
                          {Change("invoice", "doc-b", "create", Document("doc-b", "party-1", 5000)),
                           Change("invoice", "doc-n", "create", note)});
  EXPECT_EQ(from_b["accepted"], json::array({"doc-n"}));
  EXPECT_EQ(Reasons(from_b), json::array({{{"entityId", "doc-b"}, {"reason", used}}}));

  // In one batch the first keeps the number; a later edit of the holder keeps it too.
  json edited = Document("doc-a", "party-1", 10000);
  edited["notes"] = "Delivered";
  json batch = push_from("device-c",
                         {Change("invoice", "doc-c", "create", Document("doc-c", "party-1", 2000)),
                          Change("invoice", "doc-a", "update", edited)});
  EXPECT_EQ(batch["accepted"], json::array({"doc-a"}));
  EXPECT_EQ(Reasons(batch), json::array({{{"entityId", "doc-c"}, {"reason", used}}}));
  // Renumbering another document onto it is refused the same way.
  json renumbered = Document("doc-d", "party-1", 2000);
  renumbered["invoiceNumber"] = "INV-0002";
  EXPECT_EQ(push_from("device-b", {Change("invoice", "doc-d", "create", renumbered)})["accepted"],
            json::array({"doc-d"}));
  renumbered["invoiceNumber"] = "INV-0001";
  EXPECT_EQ(Reasons(push_from("device-b", {Change("invoice", "doc-d", "update", renumbered)})),
            json::array({{{"entityId", "doc-d"}, {"reason", used}}}));

  int holders = 0;
  const json page = Pull(0);
  for (const auto& c : page["changes"]) {
    if (c["entityType"] == "invoice" && c["payload"]["documentType"] == "SaleInvoice" &&
        c["payload"]["invoiceNumber"] == "INV-0001") {
      ++holders;
      EXPECT_EQ(c["entityId"], "doc-a");
      EXPECT_EQ(c["payload"]["notes"], "Delivered");
    }
  }
  EXPECT_EQ(holders, 1);
  EXPECT_EQ(Latest("invoice", "doc-d")["payload"]["invoiceNumber"], "INV-0002");
}

TEST_P(Sync, AnotherCompanysIdIsRejected) {
  PushAll({Change("party", "party-1", "create", Party("party-1", "Ama"))});
  const auto bob = server().SignIn("0501234567");
  const std::string other = server().CreateCompany(bob, "Beta");
  for (const char* op : {"create", "update", "delete"}) {
    auto a =
        Push({Change("party", "party-1", op, Party("party-1", "Taken"))}, other, bob.access_token);
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.data()["accepted"], json::array()) << op;
    EXPECT_EQ(Reasons(a.data()),
              json::array({{{"entityId", "party-1"},
                            {"reason", "This record belongs to another company"}}}))
        << op;
    // Nothing of the other company's record is given away.
    EXPECT_EQ(a.data()["rejected"][0].value("current", json("absent")), json()) << op;
  }
  EXPECT_EQ(Pull(0, other, bob.access_token)["changes"], json::array());
  EXPECT_EQ(Latest("party", "party-1")["payload"]["name"], "Ama");
  // Without membership the whole call is refused.
  EXPECT_EQ(Push({}, other).status, 403);
}

TEST_P(Sync, InvalidChangesAreRejectedAndTheRestApplies) {
  auto with = [](json base, const std::string& key, json value) {
    if (value.is_null()) {
      base.erase(key);
    } else {
      base[key] = std::move(value);
    }
    return base;
  };
  const json party = Party("bad", "Ama");
  const json doc = Document("bad", "party-1", 10000);
  struct Case {
    json change;
    std::string reason;
  } cases[] = {
      {Change("party", "bad", "create", with(party, "name", nullptr)), "name is required"},
      {Change("party", "bad", "create", with(party, "name", 12)), "name must be text"},
      {Change("party", "bad", "create", with(party, "type", "Friend")),
       "type has an unknown value \"Friend\""},
      {Change("party", "bad", "create", with(party, "creditLimitPesewas", -1)),
       "creditLimitPesewas must not be negative"},
      {Change("party", "bad", "create", with(party, "id", "other")),
       "payload id does not match entityId"},
      {Change("party", "bad", "update", "not an object"), "payload must be an object"},
      {Change("item", "bad", "create",
              {{"name", "Rice"},
               {"type", "Product"},
               {"salePricePesewas", 1.5},
               {"createdAt", kAt},
               {"updatedAt", kAt}}),
       "salePricePesewas must be a whole number"},
      {Change("invoice", "bad", "create", with(doc, "totalPesewas", -100)),
       "totalPesewas must not be negative"},
      {Change("invoice", "bad", "create", with(doc, "invoiceDate", "2026-02-30")),
       "invoiceDate must be a date (YYYY-MM-DD)"},
      {Change("invoice", "bad", "create", with(doc, "lineItems", json::array({{{"id", "l"}}}))),
       "lineItems[0].description is required"},
      {Change("invoice", "bad", "create", with(doc, "isTaxInclusive", "yes")),
       "isTaxInclusive must be true or false"},
      {Change("payment", "bad", "create", Payment("bad", "doc-1", 0)),
       "amountPesewas must be greater than zero"},
      {Change("payment", "bad", "create", with(Payment("bad", "doc-1", 5), "createdAt", "soon")),
       "createdAt must be an ISO 8601 time"},
      {Change("stock_movement", "bad", "create", party), "Unknown entity type \"stock_movement\""},
      {Change("party", "bad", "merge", party), "Unknown operation \"merge\""},
      {Change("party", "", "create", party), "entityId is required (at most 100 characters)"},
  };
  std::vector<json> changes;
  for (const auto& c : cases) changes.push_back(c.change);
  changes.push_back(Change("party", "party-1", "create", Party("party-1", "Ama")));
  auto a = Push(changes);
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(a.data()["accepted"], json::array({"party-1"}));
  const json& rejected = a.data()["rejected"];
  ASSERT_EQ(rejected.size(), std::size(cases)) << a.body;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(rejected[i]["reason"], cases[i].reason) << cases[i].change.dump();
  }
  const json page = Pull(0);
  ASSERT_EQ(page["changes"].size(), 1u);
  EXPECT_EQ(page["changes"][0]["entityId"], "party-1");

  // A request that is not a push at all is refused as a whole.
  auto malformed = server().Call("POST", "/sync/push", {{"deviceId", "d"}, {"changes", 3}},
                                 owner_.access_token, company_);
  EXPECT_EQ(malformed.status, 400);
  EXPECT_EQ(malformed.error_code(), "VALIDATION_ERROR");
  auto negative =
      server().Call("POST", "/sync/pull", {{"sinceVersion", -1}}, owner_.access_token, company_);
  EXPECT_EQ(negative.status, 400);
}

TEST_P(Sync, AcceptedChangesAreInTheActivityLogAndRefusedOnesAreNot) {
  auto a = Push({Change("party", "party-1", "create", Party("party-1", "Ama")),
                 Change("payment", "pay-1", "create", Payment("pay-1", "no-such-doc", 500)),
                 Change("party", "party-2", "create", Party("party-2", "Kofi"))});
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(a.data()["accepted"], json::array({"party-1", "party-2"}));
  ASSERT_EQ(a.data()["rejected"].size(), 1u) << a.body;
  // A replay changes nothing and logs nothing; an edit is logged as one.
  PushAll({Change("party", "party-1", "create", Party("party-1", "Ama"))});
  PushAll({Change("party", "party-1", "update", Party("party-1", "Ama Serwaa"))});

  auto activity =
      OpenSameStore()->ListActivity(company_, FromMillis(0), FromMillis(INT64_MAX / 2), 50, 0);
  ASSERT_TRUE(activity.ok());
  std::vector<std::string> logged;
  for (const auto& entry : *activity) {
    if (entry.action == "CompanyCreated") continue;
    logged.push_back(entry.action + " " + entry.details.value_or(""));
    EXPECT_EQ(entry.user_id, owner_.user_id);
  }
  std::sort(logged.begin(), logged.end());
  EXPECT_EQ(logged, (std::vector<std::string>{"PartyCreated Ama", "PartyCreated Kofi",
                                              "PartyUpdated Ama Serwaa"}));
}

TEST_P(Sync, PaymentsMoveTheirDocumentOnceAndDeletesReverseThem) {
  PushAll({Change("invoice", "doc-1", "create", Document("doc-1", "party-1", 10000)),
           Change("payment", "pay-1", "create", Payment("pay-1", "doc-1", 4000))});
  // The device also sends its own view of the document after paying: the payments decide.
  json paid_locally = Document("doc-1", "party-1", 10000);
  paid_locally["paidPesewas"] = 8000;
  paid_locally["balancePesewas"] = 2000;
  PushAll({Change("invoice", "doc-1", "update", paid_locally),
           Change("payment", "pay-1", "update", Payment("pay-1", "doc-1", 4000))});
  json doc = Latest("invoice", "doc-1")["payload"];
  EXPECT_EQ(doc["paidPesewas"], 4000);
  EXPECT_EQ(doc["balancePesewas"], 6000);
  EXPECT_EQ(doc["status"], "PartiallyPaid");
  EXPECT_EQ(doc["lineItems"].size(), 1u);

  // A second device pays the rest.
  PushAll({Change("payment", "pay-2", "create", Payment("pay-2", "doc-1", 6000))});
  doc = Latest("invoice", "doc-1")["payload"];
  EXPECT_EQ(doc["paidPesewas"], 10000);
  EXPECT_EQ(doc["balancePesewas"], 0);
  EXPECT_EQ(doc["status"], "Paid");

  // A device offering its own copy again, stamped with other times, gets the stored payment back.
  const json stored = Latest("payment", "pay-2");
  json restamped = Payment("pay-2", "doc-1", 6000);
  restamped["createdAt"] = restamped["updatedAt"] = "2026-03-01T08:59:59.999Z";
  PushAll({Change("payment", "pay-2", "create", restamped)});
  const json again = Latest("payment", "pay-2");
  EXPECT_GT(again["syncVersion"], stored["syncVersion"]);
  EXPECT_EQ(again["payload"], stored["payload"]);
  PushAll({Change("payment", "pay-2", "create", stored["payload"])});
  EXPECT_EQ(Latest("payment", "pay-2"), again);

  // Deleting a payment takes it off once, however often the delete arrives.
  const int64_t before = Pull(0)["currentVersion"];
  PushAll({Change("payment", "pay-1", "delete"), Change("payment", "pay-1", "delete")});
  const json after = Pull(before);
  ASSERT_EQ(after["changes"].size(), 2u) << after.dump();
  EXPECT_EQ(after["changes"][0]["entityId"], "pay-1");
  EXPECT_EQ(after["changes"][0]["operation"], "delete");
  EXPECT_FALSE(after["changes"][0].contains("payload"));
  EXPECT_EQ(after["changes"][1]["entityId"], "doc-1");
  EXPECT_EQ(after["changes"][1]["payload"]["paidPesewas"], 6000);
  EXPECT_EQ(after["changes"][1]["payload"]["balancePesewas"], 4000);
  EXPECT_EQ(after["changes"][1]["payload"]["status"], "PartiallyPaid");

  // A deleted record stays deleted: a late replay of its create does not bring it back.
  PushAll({Change("payment", "pay-1", "create", Payment("pay-1", "doc-1", 4000))});
  EXPECT_EQ(Pull(0)["currentVersion"], after["currentVersion"]);
  PushAll({Change("payment", "pay-2", "delete")});
  doc = Latest("invoice", "doc-1")["payload"];
  EXPECT_EQ(doc["paidPesewas"], 0);
  EXPECT_EQ(doc["balancePesewas"], 10000);
  EXPECT_EQ(doc["status"], "Sent");
  // A delete of an id the service never had is harmless.
  PushAll({Change("party", "never-pushed", "delete")});
}

TEST_P(Sync, MembersNeedTheEntitysPermission) {
  const auto bob = server().SignIn("0501234567");
  auto store = OpenSameStore();
  domain::Membership m{company_,     "",           bob.user_id, domain::Role::kSalesperson,
                       std::nullopt, std::nullopt, true,        FromMillis(1)};
  ASSERT_TRUE(store->AddMember(m).ok());
  PushAll({Change("party", "party-1", "create", Party("party-1", "Ama"))});

  // A salesperson creates documents (drafts: sending is not his) and records payments, but does
  // not add or edit parties, edit documents or void payments.
  json draft = Document("doc-1", "party-1", 10000);
  draft["status"] = "Draft";
  json noted = draft;
  noted["notes"] = "Changed";
  auto a = Push({Change("party", "party-2", "create", Party("party-2", "Kojo")),
                 Change("party", "party-1", "update", Party("party-1", "Renamed")),
                 Change("party", "party-1", "delete"), Change("invoice", "doc-1", "create", draft),
                 Change("payment", "pay-1", "create", Payment("pay-1", "doc-1", 10000)),
                 Change("invoice", "doc-1", "update", noted), Change("payment", "pay-1", "delete")},
                "", bob.access_token);
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(a.data()["accepted"], json::array({"doc-1", "pay-1"}));
  const std::string no = "You do not have permission to perform this action";
  EXPECT_EQ(Reasons(a.data()), json::array({{{"entityId", "party-2"}, {"reason", no}},
                                            {{"entityId", "party-1"}, {"reason", no}},
                                            {{"entityId", "party-1"}, {"reason", no}},
                                            {{"entityId", "doc-1"}, {"reason", no}},
                                            {{"entityId", "pay-1"}, {"reason", no}}}));
  // The payment figures the device sends back with its document are within his rights.
  json paid = Document("doc-1", "party-1", 10000);
  paid["paidPesewas"] = 10000;
  paid["balancePesewas"] = 0;
  paid["status"] = "Paid";
  paid["updatedAt"] = "2026-03-02T10:00:00.000Z";
  auto b = Push({Change("invoice", "doc-1", "update", paid)}, "", bob.access_token);
  EXPECT_EQ(b.data()["accepted"], json::array({"doc-1"})) << b.body;
  EXPECT_EQ(Latest("party", "party-1")["payload"]["name"], "Ama");
  EXPECT_EQ(Latest("invoice", "doc-1")["payload"]["status"], "Paid");

  // A custom role without "UseSync" cannot call sync at all.
  ASSERT_TRUE(store
                  ->CreateCustomRole(
                      {"role-1", company_, "Viewer", std::nullopt, {"ViewInvoices"}, FromMillis(1)})
                  .ok());
  const auto cara = server().SignIn("0551234567");
  ASSERT_TRUE(store
                  ->AddMember({company_, "", cara.user_id, domain::Role::kCustom,
                               std::string("role-1"), std::nullopt, true, FromMillis(1)})
                  .ok());
  auto refused = Push({}, "", cara.access_token);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.error_code(), "FORBIDDEN");
}

// A rejected change's entry carries what the device needs to return to the service's record:
// the record as a pull would carry it now (a document with its lines, a delete without a
// payload), or null when the service holds no such record.
TEST_P(Sync, ARejectedChangeCarriesTheServicesRecord) {
  PushAll({Change("party", "party-1", "create", Party("party-1", "Ama")),
           Change("invoice", "doc-1", "create", Document("doc-1", "party-1", 10000)),
           Change("party", "party-gone", "create", Party("party-gone", "Kojo"))});
  PushAll({Change("party", "party-gone", "delete")});
  json lines_changed = Document("doc-1", "party-1", 10000);
  lines_changed["totalPesewas"] = 9999;
  auto a = Push({Change("party", "party-1", "update", Party("party-1", "")),
                 Change("invoice", "doc-1", "update", lines_changed),
                 Change("invoice", "doc-1", "update",
                        [] {
                          json d = Document("doc-1", "party-1", 10000);
                          d["status"] = "Cancelled";
                          return d;
                        }()),
                 Change("party", "party-new", "create", Party("party-new", "")),
                 Change("payment", "pay-1", "create", Payment("pay-1", "no-such-doc", 100))});
  ASSERT_EQ(a.status, 200) << a.body;
  const json& rejected = a.data()["rejected"];
  ASSERT_EQ(rejected.size(), 5u) << a.body;
  const json page = Pull(0);
  auto pulled = [&](const std::string& id) {
    for (const auto& c : page["changes"]) {
      if (c["entityId"] == id) return c;
    }
    return json();
  };
  const struct {
    const char* type;
    const char* id;
    const char* code;
    const char* reason;
  } expected[] = {
      {"party", "party-1", "VALIDATION_ERROR", "name is required"},
      {"invoice", "doc-1", "VALIDATION_ERROR",
       "The document's figures do not add up: totalPesewas is 9999, expected 10000"},
      {"invoice", "doc-1", "CONFLICT", "A document cannot be marked as Cancelled"},
      {"party", "party-new", "VALIDATION_ERROR", "name is required"},
      {"payment", "pay-1", "VALIDATION_ERROR", "Invoice not found"},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& e = expected[i];
    EXPECT_EQ(rejected[i].value("entityType", ""), e.type) << i;
    EXPECT_EQ(rejected[i]["entityId"], e.id) << i;
    EXPECT_EQ(rejected[i].value("code", ""), e.code) << i;
    EXPECT_EQ(rejected[i]["reason"], e.reason) << i;
    EXPECT_EQ(rejected[i].value("current", json("absent")), pulled(e.id)) << i;
  }
  ASSERT_TRUE(rejected[0].contains("current"));
  EXPECT_EQ(rejected[0]["current"]["payload"]["name"], "Ama");
  EXPECT_EQ(rejected[1]["current"]["payload"]["lineItems"].size(), 1u);
  EXPECT_EQ(rejected[2]["current"]["payload"]["status"], "Sent");
  EXPECT_TRUE(rejected[3]["current"].is_null());
  EXPECT_TRUE(rejected[4]["current"].is_null());

  // A change to a deleted record is accepted and changes nothing; a refused one gets the delete.
  auto gone = Push({Change("party", "party-gone", "update", Party("party-gone", ""))});
  ASSERT_EQ(gone.data()["rejected"].size(), 1u) << gone.body;
  const json current = gone.data()["rejected"][0].value("current", json());
  EXPECT_EQ(current["operation"], "delete");
  EXPECT_FALSE(current.contains("payload"));
  EXPECT_EQ(current, pulled("party-gone"));
}

// A device moves a document's paid figures with the payments it records and voids, and a void
// queues no change of the document. So a refused payment change carries the payment's document
// too, as a pull would carry it: the service changed nothing and would never send it again.
TEST_P(Sync, ARefusedPaymentChangeCarriesItsDocument) {
  const auto bob = server().SignIn("0501234567");
  auto store = OpenSameStore();
  ASSERT_TRUE(store
                  ->AddMember({company_, "", bob.user_id, domain::Role::kSalesperson, std::nullopt,
                               std::nullopt, true, FromMillis(1)})
                  .ok());
  PushAll({Change("party", "party-1", "create", Party("party-1", "Ama")),
           Change("invoice", "doc-1", "create", Document("doc-1", "party-1", 10000)),
           Change("payment", "pay-1", "create", Payment("pay-1", "doc-1", 10000))});
  json altered = Payment("pay-1", "doc-1", 9000);
  // The service holds pay-1 against doc-1, whatever a change of it names.
  altered["invoiceId"] = "doc-2";
  const json doc = Latest("invoice", "doc-1");
  ASSERT_EQ(doc["payload"]["status"], "Paid");
  const struct {
    const char* name;
    json change;
    std::string token;
    const char* reason;
    json document;
  } cases[] = {
      {"a void without the right", Change("payment", "pay-1", "delete"), bob.access_token,
       "You do not have permission to perform this action", doc},
      {"an altered payment", Change("payment", "pay-1", "update", altered), "",
       "A payment cannot be changed; void it and record it again", doc},
      {"a payment against no document",
       Change("payment", "pay-3", "create", Payment("pay-3", "doc-9", 1)), "", "Invoice not found",
       json("absent")},
      {"a change of another kind", Change("party", "party-1", "update", Party("party-1", "")), "",
       "name is required", json("absent")},
  };
  for (const auto& c : cases) {
    auto a = Push({c.change}, "", c.token);
    ASSERT_EQ(a.status, 200) << c.name << ": " << a.body;
    ASSERT_EQ(a.data()["rejected"].size(), 1u) << c.name << ": " << a.body;
    const json& rejection = a.data()["rejected"][0];
    EXPECT_EQ(rejection["reason"], c.reason) << c.name;
    EXPECT_EQ(rejection.value("document", json("absent")), c.document) << c.name;
  }
  EXPECT_EQ(Latest("invoice", "doc-1"), doc);
}

// A device that recorded a payment offline on a document voided meanwhile sends its whole row of
// the document and the payment: both are refused, the void stays, and each refusal carries what
// the device returns to.
TEST_P(Sync, AVoidIsFinalForADeviceThatPaidOffline) {
  PushAll({Change("party", "party-1", "create", Party("party-1", "Ama")),
           Change("invoice", "doc-1", "create", Document("doc-1", "party-1", 10000))});
  auto voided =
      server().Call("POST", "/invoices/doc-1/void", json::object(), owner_.access_token, company_);
  ASSERT_EQ(voided.status, 200) << voided.body;

  json paid_offline = Document("doc-1", "party-1", 10000);
  paid_offline["paidPesewas"] = 4000;
  paid_offline["balancePesewas"] = 6000;
  paid_offline["status"] = "PartiallyPaid";
  paid_offline["updatedAt"] = "2026-03-02T10:00:00.000Z";
  auto a = Push({Change("invoice", "doc-1", "update", paid_offline),
                 Change("payment", "pay-1", "create", Payment("pay-1", "doc-1", 4000))});
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(a.data()["accepted"], json::array());
  EXPECT_EQ(Reasons(a.data()),
            json::array({{{"entityId", "doc-1"}, {"reason", "A void document cannot be changed"}},
                         {{"entityId", "pay-1"},
                          {"reason", "Payments cannot be recorded for a void document"}}}));
  ASSERT_EQ(a.data()["rejected"].size(), 2u);
  const json doc = Latest("invoice", "doc-1");
  EXPECT_EQ(doc["payload"]["status"], "Void");
  EXPECT_EQ(doc["payload"]["paidPesewas"], 0);
  EXPECT_EQ(a.data()["rejected"][0].value("current", json("absent")), doc);
  EXPECT_EQ(a.data()["rejected"][1].value("current", json("absent")), json());
  EXPECT_EQ(a.data()["rejected"][1].value("document", json("absent")), doc);
  EXPECT_TRUE(Latest("payment", "pay-1").is_null());

  // Sending the service's own copy back is no change at all.
  PushAll({Change("invoice", "doc-1", "update", doc["payload"])});
  EXPECT_EQ(Latest("invoice", "doc-1"), doc);
}

// A device pushes payments while the document is saved through the service's own screens: every
// payment counts in the document's paid figures, whichever commits first. Each push is long (a
// payment, then many other records), so saves keep arriving while a payment waits to commit.
TEST_P(Sync, PaymentsPushedWhileTheDocumentIsSavedElsewhereAllCount) {
  PushAll({Change("party", "party-1", "create", Party("party-1", "Ama")),
           Change("invoice", "doc-1", "create", Document("doc-1", "party-1", 1000000))});
  constexpr int kPushes = 4;
  std::atomic<bool> pushing = true;
  std::thread pay([&] {
    for (int p = 0; p < kPushes; ++p) {
      const std::string id = "pay-" + std::to_string(p);
      std::vector<json> changes{Change("payment", id, "create", Payment(id, "doc-1", 100))};
      for (int i = 0; i < 300; ++i) {
        const std::string party = "party-" + std::to_string(p) + "-" + std::to_string(i);
        changes.push_back(Change("party", party, "create", Party(party, "Kofi")));
      }
      EXPECT_EQ(Push(changes).data()["accepted"].size(), changes.size());
    }
    pushing = false;
  });
  int saves = 0;
  while (pushing) {
    auto a = server().Call(
        "PUT", "/invoices/doc-1",
        {{"partyId", "party-1"},
         {"invoiceDate", "2026-03-01"},
         {"notes", "Edit " + std::to_string(++saves)},
         {"lineItems", {{{"description", "Rice"}, {"quantity", 2}, {"unitPricePesewas", 500000}}}}},
        owner_.access_token, company_);
    ASSERT_EQ(a.status, 200) << a.body;
  }
  pay.join();
  const json doc =
      server().Call("GET", "/invoices/doc-1", nullptr, owner_.access_token, company_).data();
  EXPECT_EQ(doc["paidPesewas"], kPushes * 100) << saves << " saves";
  EXPECT_EQ(doc["balancePesewas"], doc["totalPesewas"].get<int64_t>() - kPushes * 100);
}

// Two changes of one entity in one batch, the first accepted and the second refused: the answer
// names the entity in both lists (it names entities, not changes), and the refusal's record is
// the one the accepted change left.
TEST_P(Sync, OneEntityAcceptedAndRefusedInOneBatch) {
  json bad = Party("party-1", "Ama Mensah");
  bad["type"] = "Friend";
  auto a = Push({Change("party", "party-1", "create", Party("party-1", "Ama Mensah")),
                 Change("party", "party-1", "update", bad)});
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(a.data()["accepted"], json::array({"party-1"}));
  ASSERT_EQ(a.data()["rejected"].size(), 1u) << a.body;
  EXPECT_EQ(a.data()["rejected"][0]["reason"], "type has an unknown value \"Friend\"");
  const json current = a.data()["rejected"][0].value("current", json());
  EXPECT_EQ(current, Latest("party", "party-1"));
  EXPECT_EQ(current.value("payload", json::object()).value("name", ""), "Ama Mensah");
}

LUMENO_ON_BOTH_ENGINES(Sync);

}  // namespace
}  // namespace lumeno::testing
