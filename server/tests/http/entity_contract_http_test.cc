// The entity contract (contracts/entities.json) against the real server on both engines: every
// field a device pushes is stored in the engine's table of synced records and pulled back as it
// was sent, and every field the entity endpoints write is set by a create and, unless it is
// create-only, changed by an update. The values come from each field's kind, so a field added to
// the contract is covered here without a test of its own.

#include <fstream>

#include "http/http_fixture.h"
#include "http/pushed_changes.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

const json& Contract() {
  static const json contract = [] {
    std::ifstream in(std::string(LUMENO_CONTRACTS_DIR) + "/entities.json");
    return json::parse(in);
  }();
  return contract;
}

// A field that a device sends: not worked out by the service, and kept by it.
bool Sent(const json& field) { return !field.contains("figure") && field["kind"] != "lines"; }

// A value of the field's kind that is not its default; `round` makes each round's differ.
json Sample(const json& field, int round) {
  const std::string kind = field["kind"];
  const std::string wire = field["wire"];
  const std::string n = std::to_string(round);
  if (field.contains("oneOf")) {
    const json& choices = Contract()["choices"][field["oneOf"].get<std::string>()];
    return choices[choices.size() - 1 - round % 2];
  }
  if (kind == "text") return wire + " " + n;
  if (kind == "reference") return wire + "-" + n;
  if (kind == "date") return "2026-03-1" + n;
  if (kind == "time") return "2026-03-01T10:00:0" + n + ".000Z";
  if (kind == "flag") return !field.value("default", false);
  if (kind == "number") return 2.5 + round;
  if (kind == "signedMoney" || kind == "integer") return -1200 - round;
  return 1200 + round;  // money, positiveMoney, foreignMoney, count
}

// Every field of `type` that a device sends, each with its sample.
json Payload(const std::string& type, int round) {
  json payload = json::object();
  for (const auto& field : Contract()["entities"][type]["fields"]) {
    if (Sent(field)) payload[field["wire"].get<std::string>()] = Sample(field, round);
  }
  return payload;
}

// What the rules beyond the contract ask of each entity's samples: a party's region is one of
// Ghana's, a document adds up, a payment pays its document, an expense is in cedis.
json Valid(const std::string& type, json payload) {
  if (type == "party") payload["region"] = "Volta";
  if (type == "expense")
    payload.update({{"currencyCode", nullptr},
                    {"exchangeRate", nullptr},
                    {"foreignAmountMinorUnits", nullptr}});
  return payload;
}

class EntityContract : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    if (IsSkipped()) return;
    owner_ = server().SignIn("0241234567");
    company_ = server().CreateCompany(owner_, "Kofi Traders");
  }
  HttpAnswer Call(const std::string& method, const std::string& path, json body = nullptr) const {
    return server().Call(method, path, std::move(body), owner_.access_token, company_);
  }
  // The record as the engine's table holds it.
  json Stored(const std::string& type, const std::string& id) {
    auto record = OpenSameStore()->FindSyncRecord(company_, type, id);
    EXPECT_TRUE(record.ok() && record->has_value()) << type << " " << id;
    return record.ok() && record->has_value() ? json::parse((*record)->payload) : json();
  }

  ServerProcess::Session owner_;
  std::string company_;
};

// Every field the contract gives `type` is in `record`, and those of `sent` have its values.
void ExpectFields(const std::string& type, const json& sent, const json& record,
                  const std::string& where) {
  for (const auto& field : Contract()["entities"][type]["fields"]) {
    if (!Sent(field)) continue;
    const std::string wire = field["wire"];
    ASSERT_TRUE(record.contains(wire)) << where << ": " << type << "." << wire << " is missing";
    if (sent.contains(wire)) {
      EXPECT_EQ(record[wire], sent[wire]) << where << ": " << type << "." << wire;
    }
  }
}

// A document and a payment of it. The service decides much of them (numbers, figures, statuses),
// so they are sent as a device makes them and checked for holding every field.
json Document() {
  json line = {{"id", "line-1"},          {"description", "Rice 50kg"}, {"quantity", 2},
               {"unitPricePesewas", 500}, {"totalPesewas", 1000},       {"taxRate", "Exempt"}};
  return {{"documentType", "SaleInvoice"}, {"invoiceNumber", "INV-0001"},
          {"partyId", "party-1"},          {"invoiceDate", "2026-03-01"},
          {"subtotalPesewas", 1000},       {"totalPesewas", 1000},
          {"balancePesewas", 1000},        {"status", "Sent"},
          {"createdByUserId", ""},         {"lineItems", json::array({line})}};
}
json Payment() {
  return {{"direction", "In"},
          {"partyId", "party-1"},
          {"invoiceId", "invoice-1"},
          {"accountId", "account-1"},
          {"amountPesewas", 400},
          {"paymentDate", "2026-03-02"},
          {"paymentMethod", "MobileMoney"},
          {"createdByUserId", ""}};
}

TEST_P(EntityContract, EveryPushedFieldIsStoredAndPulledBack) {
  std::vector<json> changes;
  std::vector<std::pair<std::string, json>> sent;
  for (const auto& [type, entity] : Contract()["entities"].items()) {
    if (entity.contains("lineOf")) continue;
    const bool decided = type == "invoice" || type == "payment";
    json payload = type == "invoice"   ? Document()
                   : type == "payment" ? Payment()
                                       : Valid(type, Payload(type, 0));
    changes.push_back(Change(type, type + "-1", "create", payload));
    sent.emplace_back(type, decided ? json::object() : std::move(payload));
  }
  auto a = server().Call("POST", "/sync/push", {{"deviceId", "device-a"}, {"changes", changes}},
                         owner_.access_token, company_);
  ASSERT_EQ(a.status, 200) << a.body;
  ASSERT_EQ(a.data()["rejected"], json::array()) << a.body;

  auto pulled = Call("POST", "/sync/pull", {{"deviceId", "device-b"}, {"sinceVersion", 0}});
  ASSERT_EQ(pulled.status, 200) << pulled.body;
  for (const auto& [type, payload] : sent) {
    json copy;
    for (const auto& c : pulled.data()["changes"]) {
      if (c["entityId"] == type + "-1") copy = c["payload"];
    }
    for (const auto& [where, record] :
         {std::pair{"stored", Stored(type, type + "-1")}, std::pair{"pulled", copy}}) {
      ExpectFields(type, payload, record, where);
      if (type == "invoice") ExpectFields("invoice_line", {}, record["lineItems"][0], where);
    }
  }
}

TEST_P(EntityContract, TheEndpointsWriteEveryWritableFieldAndKeepCreateOnlyOnes) {
  const std::pair<std::string, std::string> kinds[] = {
      {"party", "/parties"}, {"item", "/items"}, {"account", "/accounts"}};
  for (const auto& [type, path] : kinds) {
    json create = json::object();
    json update = json::object();
    for (const auto& field : Contract()["entities"][type]["fields"]) {
      if (!field.contains("write")) continue;
      create[field["wire"].get<std::string>()] = Sample(field, 0);
      update[field["wire"].get<std::string>()] = Sample(field, 1);
    }
    create = Valid(type, create);
    update = Valid(type, update);
    ASSERT_FALSE(create.empty()) << type;

    auto made = Call("POST", path, create);
    ASSERT_EQ(made.status, 201) << type << ": " << made.body;
    const std::string id = made.data()["id"];
    ExpectFields(type, create, Stored(type, id), "created");

    auto saved = Call("PUT", path + "/" + id, update);
    ASSERT_EQ(saved.status, 200) << type << ": " << saved.body;
    const json stored = Stored(type, id);
    for (const auto& field : Contract()["entities"][type]["fields"]) {
      if (!field.contains("write")) continue;
      const std::string wire = field["wire"];
      EXPECT_EQ(stored[wire], field["write"] == "create" ? create[wire] : update[wire])
          << type << "." << wire;
    }
  }
}

LUMENO_ON_BOTH_ENGINES(EntityContract);

}  // namespace
}  // namespace lumeno::testing
