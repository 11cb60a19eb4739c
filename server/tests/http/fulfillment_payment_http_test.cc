// Fulfilments and pushed payments on the real server, both engines: quantities recorded and
// reversed with the document's figures kept and logged in the same change; more than remains,
// and documents that take no fulfilment, refused; payments pushed against missing or void
// documents rejected with a reason; payments from two devices reconciled from all live payments.

#include "domain/records.h"
#include "http/http_fixture.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

constexpr const char* kAt = "2026-03-01T09:00:00.000Z";

json Line(const std::string& id, const std::string& description, int quantity, int64_t price) {
  return {{"id", id},
          {"description", description},
          {"quantity", quantity},
          {"unitPricePesewas", price},
          {"totalPesewas", quantity * price},
          {"createdAt", kAt},
          {"updatedAt", kAt}};
}

// A pushed document with no levies (its rates recorded as 0) whose figures add up: 10 bags of
// cement at 100 and 5 rods at 200, total 2000.
json Doc(const std::string& id, const std::string& type, const std::string& status,
         bool fulfilment = true) {
  return {{"id", id},
          {"documentType", type},
          {"invoiceNumber", id == "doc-1" ? "INV-0001" : "X-" + id.substr(4)},
          {"partyId", "party-1"},
          {"invoiceDate", "2026-03-01"},
          {"subtotalPesewas", 2000},
          {"totalPesewas", 2000},
          {"balancePesewas", 2000},
          {"status", status},
          {"requiresFulfillment", fulfilment},
          {"createdByUserId", ""},
          {"createdAt", kAt},
          {"updatedAt", kAt},
          {"lineItems",
           json::array({Line(id + "-l1", "Cement", 10, 100), Line(id + "-l2", "Rods", 5, 200)})}};
}

json Payment(const std::string& id, const std::string& document, int64_t amount,
             const std::string& made_at = kAt, const std::string& direction = "In") {
  return {{"id", id},
          {"direction", direction},
          {"partyId", "party-1"},
          {"invoiceId", document},
          {"accountId", "account-1"},
          {"amountPesewas", amount},
          {"paymentDate", "2026-03-02"},
          {"paymentMethod", "Cash"},
          {"createdByUserId", ""},
          {"createdAt", made_at},
          {"updatedAt", made_at}};
}

json Change(const std::string& type, const std::string& id, json payload,
            const std::string& op = "create") {
  return {{"entityType", type},
          {"entityId", id},
          {"operation", op},
          {"payload", std::move(payload)},
          {"clientTimestamp", kAt}};
}

class FulfilmentsAndPayments : public CompanyHttpTest {
 protected:
  void SetUp() override {
    CompanyHttpTest::SetUp();
    if (IsSkipped()) return;
    Push({Change(
        "party", "party-1",
        {{"name", "Yaw Boateng"}, {"type", "Customer"}, {"createdAt", kAt}, {"updatedAt", kAt}})});
  }

  // The push's answer: accepted ids and rejected {entityId, reason}.
  json Push(const std::vector<json>& changes, const std::string& device = "device-a") const {
    auto a = Call("POST", "/sync/push", {{"deviceId", device}, {"changes", json(changes)}});
    EXPECT_EQ(a.status, 200) << a.body;
    return a.ok() ? a.data() : json::object();
  }
  json Stored(const std::string& id) const {
    auto a = Call("GET", "/invoices/" + id);
    EXPECT_TRUE(a.ok()) << a.body;
    return a.ok() ? a.data() : json::object();
  }
  // The document as a device pulls it now.
  json Pulled(const std::string& id) const {
    json found = json::object();
    const json page =
        Call("POST", "/sync/pull", {{"deviceId", "device-c"}, {"sinceVersion", 0}}).data();
    for (const auto& c : page["changes"]) {
      if (c["entityType"] == "invoice" && c["entityId"] == id) found = c["payload"];
    }
    return found;
  }
  // The service's answer and the copy devices pull, which must agree.
  std::vector<json> Copies(const std::string& id) const {
    std::vector<json> copies;
    copies.push_back(Stored(id));
    copies.push_back(Pulled(id));
    return copies;
  }
  HttpAnswer Fulfil(const std::string& id, json lines, const std::string& token = "") const {
    return Call("POST", "/invoices/" + id + "/fulfillments",
                {{"fulfillmentDate", "2026-03-05"}, {"collectedBy", "Kwame"}, {"lineItems", lines}},
                token);
  }
};

json Lines(const std::vector<std::pair<std::string, json>>& quantities) {
  json lines = json::array();
  for (const auto& [line, quantity] : quantities) {
    lines.push_back({{"invoiceLineItemId", line}, {"quantityFulfilled", quantity}});
  }
  return lines;
}

TEST_P(FulfilmentsAndPayments, FulfilmentsKeepTheLinesAndStatusAndDeletingReverses) {
  ASSERT_EQ(Push({Change("invoice", "doc-1", Doc("doc-1", "SaleInvoice", "Sent"))})["accepted"],
            json::array({"doc-1"}));
  struct Step {
    json lines;
    int status;
    const char* error;  // the message of a refusal
    int cement, rods;   // fulfilled after the step
    const char* fulfilment;
  };
  const Step steps[] = {
      {Lines({{"doc-1-l1", 4}}), 201, "", 4, 0, "PartiallyFulfilled"},
      {Lines({{"doc-1-l1", 7}}), 409, "\"Cement\": cannot fulfill 7, only 6 remaining", 4, 0,
       "PartiallyFulfilled"},
      {Lines({{"doc-1-l1", 6}, {"doc-1-l2", 5}}), 201, "", 10, 5, "Fulfilled"},
      {Lines({{"doc-1-l2", 1}}), 409, "\"Rods\": cannot fulfill 1, only 0 remaining", 10, 5,
       "Fulfilled"},
      {json::array(), 400, "Enter quantity for at least one item", 10, 5, "Fulfilled"},
      {Lines({{"doc-1-l1", 0}}), 400, "quantityFulfilled must be a number above 0", 10, 5,
       "Fulfilled"},
      {Lines({{"other-line", 1}}), 404, "The document has no line other-line", 10, 5, "Fulfilled"},
  };
  for (const Step& s : steps) {
    const auto a = Fulfil("doc-1", s.lines);
    EXPECT_EQ(a.status, s.status) << s.lines.dump() << a.body;
    if (s.status != 201) {
      EXPECT_EQ(a.json["errors"][0]["message"], s.error) << a.body;
    }
    // The stored document and the copy devices pull agree with the summary.
    for (const json& doc : Copies("doc-1")) {
      EXPECT_EQ(doc["lineItems"][0]["quantityFulfilled"], s.cement) << s.lines.dump();
      EXPECT_EQ(doc["lineItems"][1]["quantityFulfilled"], s.rods) << s.lines.dump();
      EXPECT_EQ(doc["fulfillmentStatus"], s.fulfilment) << s.lines.dump();
    }
  }

  json summary = Call("GET", "/invoices/doc-1/fulfillments").data();
  EXPECT_EQ(summary["fulfillmentStatus"], "Fulfilled");
  EXPECT_EQ(summary["lineItems"][0], json({{"invoiceLineItemId", "doc-1-l1"},
                                           {"description", "Cement"},
                                           {"quantityOrdered", 10},
                                           {"quantityFulfilled", 10}}));
  ASSERT_EQ(summary["fulfillments"].size(), 2u);
  const json first = summary["fulfillments"][0];
  EXPECT_EQ(first["fulfillmentDate"], "2026-03-05");
  EXPECT_EQ(first["collectedBy"], "Kwame");
  EXPECT_FALSE(first.contains("referenceNumber"));
  EXPECT_EQ(first["lineItems"].size(), 1u);
  EXPECT_EQ(first["lineItems"][0]["description"], "Cement");
  EXPECT_EQ(first["lineItems"][0]["quantityFulfilled"], 4);

  // A device's stale copy of the document does not undo what the service recorded.
  json stale = Doc("doc-1", "SaleInvoice", "Sent");
  stale["notes"] = "Deliver after 5pm";
  EXPECT_EQ(Push({Change("invoice", "doc-1", stale, "update")})["accepted"],
            json::array({"doc-1"}));
  EXPECT_EQ(Stored("doc-1")["fulfillmentStatus"], "Fulfilled");
  EXPECT_EQ(Stored("doc-1")["notes"], "Deliver after 5pm");

  // Deleting the first fulfilment takes its 4 bags back; the history keeps the second.
  const std::string path = "/invoices/doc-1/fulfillments/" + first["id"].get<std::string>();
  const auto deleted = Call("DELETE", path);
  ASSERT_EQ(deleted.status, 200) << deleted.body;
  EXPECT_EQ(deleted.data()["fulfillments"].size(), 1u);
  for (const json& doc : Copies("doc-1")) {
    EXPECT_EQ(doc["lineItems"][0]["quantityFulfilled"], 6);
    EXPECT_EQ(doc["lineItems"][1]["quantityFulfilled"], 5);
    EXPECT_EQ(doc["fulfillmentStatus"], "PartiallyFulfilled");
  }
  EXPECT_EQ(Call("DELETE", path).status, 404);
  // What was taken back may be fulfilled again.
  EXPECT_EQ(Fulfil("doc-1", Lines({{"doc-1-l1", 4}})).status, 201);
  EXPECT_EQ(Stored("doc-1")["fulfillmentStatus"], "Fulfilled");
}

TEST_P(FulfilmentsAndPayments, OnlyDocumentsThatTrackDeliveryTakeFulfilments) {
  struct Case {
    const char* id;
    const char* type;
    const char* status;
    bool fulfilment;
    int expected;
  };
  const Case cases[] = {
      {"doc-2", "SaleOrder", "Sent", true, 201},
      {"doc-3", "DeliveryChallan", "Sent", true, 201},
      {"doc-4", "SaleInvoice", "Sent", false, 409},
      {"doc-5", "Estimate", "Sent", true, 409},
      {"doc-6", "PurchaseOrder", "Sent", true, 409},
      {"doc-7", "SaleInvoice", "Draft", true, 409},
      {"doc-8", "SaleInvoice", "Void", true, 409},
  };
  for (const Case& c : cases) {
    const std::string id = c.id;
    ASSERT_EQ(Push({Change("invoice", id, Doc(id, c.type, c.status, c.fulfilment))})["accepted"],
              json::array({id}));
    const auto a = Fulfil(id, Lines({{id + "-l1", 1}}));
    EXPECT_EQ(a.status, c.expected) << c.type << " " << c.status << " " << a.body;
  }
  EXPECT_EQ(Fulfil("no-such-doc", Lines({{"x", 1}})).status, 404);

  // Recording changes the document: a salesperson may read the summary but not record.
  const auto bob = server().SignIn("0501234567");
  auto store = OpenSameStore();
  ASSERT_TRUE(store
                  ->AddMember({company_, "", bob.user_id, domain::Role::kSalesperson, std::nullopt,
                               std::nullopt, true, FromMillis(1)})
                  .ok());
  EXPECT_EQ(Call("GET", "/invoices/doc-2/fulfillments", nullptr, bob.access_token).status, 200);
  EXPECT_EQ(Fulfil("doc-2", Lines({{"doc-2-l1", 1}}), bob.access_token).status, 403);
  EXPECT_EQ(Stored("doc-2")["lineItems"][0]["quantityFulfilled"], 1);
}

TEST_P(FulfilmentsAndPayments, PushedPaymentsNeedALiveDocumentTheyWereMadeFor) {
  Push({Change("invoice", "doc-1", Doc("doc-1", "SaleInvoice", "Sent")),
        Change("invoice", "doc-2", Doc("doc-2", "SaleInvoice", "Sent"))});
  ASSERT_EQ(Call("POST", "/invoices/doc-2/void", json::object()).status, 200);

  struct Case {
    json payment;
    const char* reason;  // empty: accepted
  };
  const Case cases[] = {
      {Payment("p-missing", "no-such-doc", 500), "Invoice not found"},
      {Payment("p-out", "doc-1", 500, kAt, "Out"),
       "A payment against this document must have direction In"},
      // A void document is final: even a payment a device made before the void reached it.
      {Payment("p-before", "doc-2", 500), "Payments cannot be recorded for a void document"},
      {Payment("p-after", "doc-2", 500, "2099-01-01T00:00:00.000Z"),
       "Payments cannot be recorded for a void document"},
  };
  for (const Case& c : cases) {
    const std::string id = c.payment["id"];
    const json answer = Push({Change("payment", id, c.payment)});
    if (*c.reason == '\0') {
      EXPECT_EQ(answer["accepted"], json::array({id})) << answer.dump();
    } else {
      ASSERT_EQ(answer["rejected"].size(), 1u) << answer.dump();
      EXPECT_EQ(answer["rejected"][0]["entityId"], id);
      EXPECT_EQ(answer["rejected"][0]["reason"], c.reason) << answer.dump();
    }
  }
  EXPECT_EQ(Stored("doc-1")["paidPesewas"], 0);
  const json voided = Stored("doc-2");
  EXPECT_EQ(voided["status"], "Void");
  EXPECT_EQ(voided["paidPesewas"], 0);

  // One device pays and then voids the document offline: its push sends the document first, and
  // the payment it made before its own void still counts (voiding keeps payments).
  Push({Change("invoice", "doc-3", Doc("doc-3", "SaleInvoice", "Sent"))});
  json void_doc = Doc("doc-3", "SaleInvoice", "Void");
  void_doc["paidPesewas"] = 700;
  void_doc["balancePesewas"] = 1300;
  json voiding = Change("invoice", "doc-3", void_doc, "update");
  voiding["clientTimestamp"] = "2026-03-01T10:00:00.000Z";
  const json both = Push({voiding, Change("payment", "p-3", Payment("p-3", "doc-3", 700))});
  EXPECT_EQ(both["accepted"], json::array({"doc-3", "p-3"})) << both.dump();
  EXPECT_EQ(Stored("doc-3")["paidPesewas"], 700);
  EXPECT_EQ(Stored("doc-3")["status"], "Void");
  // Another device's payment, or one this device made after its void, is refused.
  Push({Change("invoice", "doc-4", Doc("doc-4", "SaleInvoice", "Sent"))});
  json late = Change("invoice", "doc-4", Doc("doc-4", "SaleInvoice", "Void"), "update");
  late["clientTimestamp"] = "2026-03-01T08:00:00.000Z";
  const json after = Push({late, Change("payment", "p-4", Payment("p-4", "doc-4", 700))});
  EXPECT_EQ(after["accepted"], json::array({"doc-4"})) << after.dump();
  EXPECT_EQ(Push({Change("payment", "p-5", Payment("p-5", "doc-3", 100))}, "device-b")["accepted"],
            json::array());
}

TEST_P(FulfilmentsAndPayments, PaymentsFromTwoDevicesAreReconciledFromAllLivePayments) {
  Push({Change("invoice", "doc-1", Doc("doc-1", "SaleInvoice", "Sent"))});
  // Each device pays offline and sends its own view of the document, which knows only its own
  // payment; together they pay more than the total (money received is never refused).
  json seen_by_a = Doc("doc-1", "SaleInvoice", "PartiallyPaid");
  seen_by_a["paidPesewas"] = 1200;
  seen_by_a["balancePesewas"] = 800;
  json seen_by_b = Doc("doc-1", "SaleInvoice", "PartiallyPaid");
  seen_by_b["paidPesewas"] = 1000;
  seen_by_b["balancePesewas"] = 1000;
  Push({Change("invoice", "doc-1", seen_by_a, "update"),
        Change("payment", "pay-a", Payment("pay-a", "doc-1", 1200))},
       "device-a");
  const json b = Push({Change("invoice", "doc-1", seen_by_b, "update"),
                       Change("payment", "pay-b", Payment("pay-b", "doc-1", 1000))},
                      "device-b");
  EXPECT_EQ(b["accepted"], json::array({"doc-1", "pay-b"})) << b.dump();
  for (const json& doc : Copies("doc-1")) {
    EXPECT_EQ(doc["paidPesewas"], 2200);
    EXPECT_EQ(doc["balancePesewas"], 0);
    EXPECT_EQ(doc["status"], "Paid");
  }
  // A payment recorded on the service meanwhile is not possible once paid...
  EXPECT_EQ(Call("POST", "/invoices/doc-1/payments",
                 {{"amountPesewas", 100}, {"accountId", "account-1"}, {"paymentMethod", "Cash"}})
                .status,
            409);
  // ...and device A's void of its payment brings the document back to what B's payment gives.
  Push({Change("payment", "pay-a", json::object(), "delete")}, "device-a");
  for (const json& doc : Copies("doc-1")) {
    EXPECT_EQ(doc["paidPesewas"], 1000);
    EXPECT_EQ(doc["balancePesewas"], 1000);
    EXPECT_EQ(doc["status"], "PartiallyPaid");
  }
  Push({Change("payment", "pay-b", json::object(), "delete")}, "device-b");
  EXPECT_EQ(Stored("doc-1")["status"], "Sent");
  EXPECT_EQ(Stored("doc-1")["balancePesewas"], 2000);
}

LUMENO_ON_BOTH_ENGINES(FulfilmentsAndPayments);

}  // namespace
}  // namespace lumeno::testing
