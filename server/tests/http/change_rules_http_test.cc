// Role x change over HTTP, both engines: every change to a document or a payment, made by each
// role through /sync/push and, where the entity endpoints or the document actions offer it,
// through REST, is accepted or refused with the same code and reason on both paths.

#include <array>
#include <functional>

#include "domain/records.h"
#include "http/http_fixture.h"
#include "http/pushed_changes.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// The outcome strings used both in the table of expectations and by the functions that read
// answers. An empty string means accepted; a refusal by a business rule is represented by its
// message instead of a constant.
constexpr const char* kOk = "";
constexpr const char* kNo = "FORBIDDEN";

// A one-line document of 2 x 5,000 without levies, so its figures add up.
json Document(const std::string& id, const std::string& type, const std::string& status) {
  json line = {{"id", id + "-l1"},         {"description", "Rice 50kg"}, {"quantity", 2},
               {"unitPricePesewas", 5000}, {"totalPesewas", 10000},      {"createdAt", kAt},
               {"updatedAt", kAt}};
  // The balance equals the total because nothing is paid yet, and party-1 is the customer made in
  // SetUp. json::array spells out that the lines are a list, as plain braces around a single json
  // value can be taken for a copy of that value.
  return {{"id", id},
          {"documentType", type},
          {"invoiceNumber", "X-" + id},
          {"partyId", "party-1"},
          {"invoiceDate", "2026-03-01"},
          {"subtotalPesewas", 10000},
          {"totalPesewas", 10000},
          {"balancePesewas", 10000},
          {"status", status},
          {"createdByUserId", ""},
          {"createdAt", kAt},
          {"updatedAt", kAt},
          {"lineItems", json::array({line})}};
}

// Amount and document vary by case; the party matches that of Document. A payment of 10000 settles
// such a document in full, one of 1000 leaves 9000 open.
json Payment(const std::string& id, const std::string& document, int64_t amount) {
  return {{"id", id},
          {"direction", "In"},
          {"partyId", "party-1"},
          {"invoiceId", document},
          {"accountId", "account-1"},
          {"amountPesewas", amount},
          {"paymentDate", "2026-03-02"},
          {"paymentMethod", "Cash"},
          {"createdByUserId", ""},
          {"createdAt", kAt},
          {"updatedAt", kAt}};
}

// The record is taken by value, so the caller's copy stays untouched; an existing key is
// overwritten and a new one added.
json With(json record, const std::string& key, json value) {
  record[key] = std::move(value);
  return record;
}

// Sets up one company with five members, one per role, and keeps an access token for each.
// Documents are made and read back as the owner, and only the change under test is sent with the
// role's own token.
class ChangeRules : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    // A skip in the base class returns only from the base SetUp, so without this check the lines
    // below would go on to use a server that may not be there.
    if (IsSkipped()) return;
    owner_ = server().SignIn("0241234567");
    company_ = server().CreateCompany(owner_, "Kofi Traders");
    auto store = OpenSameStore();
    // The custom role may send and void documents and use sync, but has no right to edit documents
    // or to record or void payments. That explains the last column of the expectations.
    ASSERT_TRUE(store
                    ->CreateCustomRole(
                        {"role-dispatch",
                         company_,
                         "Dispatcher",
                         std::nullopt,
                         {"ViewInvoices", "ViewPayments", "SendInvoice", "VoidInvoice", "UseSync"},
                         FromMillis(1)})
                    .ok());
    // The position in this array is the role: it has to agree with kRoleNames and with the columns
    // of each case's expected answers.
    tokens_[0] = owner_.access_token;
    const std::pair<const char*, domain::Role> members[] = {
        {"0241111111", domain::Role::kAdmin},
        {"0242222222", domain::Role::kManager},
        {"0243333333", domain::Role::kSalesperson},
        {"0244444444", domain::Role::kCustom}};
    for (std::size_t i = 0; i < std::size(members); ++i) {
      // Each member signs in first, because the membership row needs the user id that this
      // creates.
      const auto who = server().SignIn(members[i].first);
      const bool custom = members[i].second == domain::Role::kCustom;
      // Only the custom member names a role id; the built-in roles are given by the enum alone.
      ASSERT_TRUE(
          store
              ->AddMember({company_, "", who.user_id, members[i].second,
                           custom ? std::optional<std::string>("role-dispatch") : std::nullopt,
                           std::nullopt, true, FromMillis(1)})
              .ok());
      // Shifted by one because the owner holds slot 0: the admin, members[0], goes to slot 1.
      tokens_[i + 1] = who.access_token;
    }
    // The documents and payments below all refer to this party, so it has to exist before the
    // first of them is pushed.
    OwnerPushes({Change(
        "party", "party-1", "create",
        {{"name", "Ama Serwaa"}, {"type", "Customer"}, {"createdAt", kAt}, {"updatedAt", kAt}})});
  }

  HttpAnswer Call(const std::string& method, const std::string& path, json body,
                  const std::string& token) const {
    return server().Call(method, path, std::move(body), token, company_);
  }
  HttpAnswer Push(const std::vector<json>& changes, const std::string& token) const {
    return Call("POST", "/sync/push", {{"deviceId", "device-a"}, {"changes", json(changes)}},
                token);
  }
  // For preparation that must succeed. A failed ASSERT here returns from this helper only, so the
  // calling test carries on with the failure recorded.
  void OwnerPushes(const std::vector<json>& changes) const {
    const auto a = Push(changes, owner_.access_token);
    ASSERT_EQ(a.status, 200) << a.body;
    // Status 200 is not enough: a push is answered with 200 even when single changes in it are
    // rejected.
    ASSERT_EQ(a.data()["rejected"], json::array()) << a.body;
  }
  // Read with the owner's token whatever role is being tested, so that a role's own viewing rights
  // cannot affect the comparison.
  json Stored(const std::string& id) const {
    return Call("GET", "/invoices/" + id, nullptr, owner_.access_token).data();
  }

  ServerProcess::Session owner_;
  std::string company_;
  std::array<std::string, 5> tokens_;  // Owner, Admin, Manager, Salesperson, Dispatcher
};

constexpr const char* kRoleNames[] = {"Owner", "Admin", "Manager", "Salesperson", "Dispatcher"};

// "" for accepted, "FORBIDDEN" or the CONFLICT's reason; anything else spelt out.
std::string Outcome(const std::string& code, const std::string& message) {
  // Only the general refusal is shortened. FORBIDDEN with another message is spelt out below and
  // so fails against kNo instead of passing unnoticed.
  if (code == "FORBIDDEN" && message == "You do not have permission to perform this action") {
    return kNo;
  }
  // A conflict is reduced to its reason, which the table compares word for word. Another code
  // keeps its name, as in "NOT_FOUND: no such party", and matches no expected value.
  return code == "CONFLICT" ? message : code + ": " + message;
}

std::string PushOutcome(const HttpAnswer& a, const std::string& id) {
  if (a.status != 200) return "HTTP " + std::to_string(a.status);
  // Accepted changes are listed as bare ids, rejected ones as objects with an id, a code and a
  // reason.
  for (const auto& accepted : a.data()["accepted"]) {
    if (accepted == id) return kOk;
  }
  for (const auto& r : a.data()["rejected"]) {
    if (r["entityId"] == id) return Outcome(r.value("code", ""), r.value("reason", ""));
  }
  // An id in neither list gets a text that no case expects, so a change the server dropped
  // silently fails the test.
  return "not answered";
}

// Brings a REST answer into the same vocabulary as PushOutcome, so that the two can be compared
// directly; the reason is taken from the first error.
std::string RestOutcome(const HttpAnswer& a) {
  if (a.ok()) return kOk;
  return Outcome(a.error_code(), a.json["errors"][0].value("message", ""));
}

// The document a case starts from, made by the owner: the id, its state, and what it holds.
enum class Start { kDraft, kSent, kSentEstimate, kVoid, kPaid };

// Each case is run for each role on a new document: first as a pushed change, checked against the
// table, then, where a REST path exists, on a second new document whose answer must equal the
// push's.
TEST_P(ChangeRules, EachRoleGetsTheSameAnswerOnEveryPath) {
  // These are the service's exact messages; rewording one there means changing it here.
  const std::string void_final = "A void document cannot be changed";
  const std::string on_void = "Payments cannot be recorded for a void document";
  const std::string unchangeable = "A payment cannot be changed; void it and record it again";
  const std::string cancelled = "A document cannot be marked as Cancelled";
  using PushOf = std::function<std::vector<json>(const std::string& id)>;
  using RestOf = std::function<HttpAnswer(const std::string& id, const std::string& token)>;
  struct Case {
    const char* what;
    Start start;
    PushOf push;
    RestOf rest;          // none: no REST path makes this change
    // For example, "-p2" with document doc-7 looks for the answer to payment doc-7-p2.
    const char* subject;  // the answer's entity: "" for the document, or a suffix of its id
    std::array<std::string, 5> expected;
  };
  // Builds a push of the whole row, as a device sends it: the document in its starting state with
  // one edit applied. The start given here must equal the start of the case, or the row would
  // differ from the stored one in more than the edit.
  auto update = [](Start start, std::function<json(json)> edit) -> PushOf {
    // Captured by value because the returned function is called long after update has returned.
    return [start, edit](const std::string& id) {
      const char* type = start == Start::kSentEstimate ? "Estimate" : "SaleInvoice";
      const char* status = start == Start::kDraft  ? "Draft"
                           : start == Start::kVoid ? "Void"
                                                   : "Sent";
      return std::vector<json>{Change("invoice", id, "update", edit(Document(id, type, status)))};
    };
  };
  auto action = [this](const char* name) -> RestOf {
    // Only the pointer to the name is copied, which is fine for the string literals passed in
    // since they last for the whole program.
    return [this, name](const std::string& id, const std::string& token) {
      return Call("POST", "/invoices/" + id + "/" + name, json::object(), token);
    };
  };
  // The content differs from the pushed edit, with one line of 1 x 100, but only the outcomes of
  // the two paths are compared, not the resulting documents.
  const RestOf save = [this](const std::string& id, const std::string& token) {
    return Call(
        "PUT", "/invoices/" + id,
        {{"partyId", "party-1"},
         {"invoiceDate", "2026-03-01"},
         {"notes", "Deliver to Tema"},
         {"lineItems", {{{"description", "Rice"}, {"quantity", 1}, {"unitPricePesewas", 100}}}}},
        token);
  };
  const RestOf pay = [this](const std::string& id, const std::string& token) {
    return Call("POST", "/invoices/" + id + "/payments",
                {{"amountPesewas", 1000}, {"accountId", "account-1"}, {"paymentMethod", "Cash"}},
                token);
  };
  // The suffix -p2 keeps this payment apart from -p1, which the owner records when a paid document
  // is prepared.
  const PushOf push_payment = [](const std::string& id) {
    return std::vector<json>{
        Change("payment", id + "-p2", "create", Payment(id + "-p2", id, 1000))};
  };
  // Expected answers run Owner, Admin, Manager, Salesperson, Dispatcher. Where a role lacks the
  // right and the document is void, the missing right is reported first: the dispatcher paying a
  // void invoice gets FORBIDDEN, the others the conflict. The position of the cases matters too,
  // as the end of the test picks one by index.
  const Case cases[] = {
      {"edit a draft",
       Start::kDraft,
       update(Start::kDraft, [](json d) { return With(d, "notes", "Deliver to Tema"); }),
       save,
       "",
       {kOk, kOk, kOk, kNo, kNo}},
      {"send a draft",
       Start::kDraft,
       update(Start::kDraft, [](json d) { return With(d, "status", "Sent"); }),
       action("send"),
       "",
       {kOk, kOk, kOk, kNo, kOk}},
      {"accept an estimate",
       Start::kSentEstimate,
       update(Start::kSentEstimate, [](json d) { return With(d, "status", "Accepted"); }),
       action("accept"),
       "",
       {kOk, kOk, kOk, kNo, kNo}},
      {"convert an estimate",
       Start::kSentEstimate,
       update(Start::kSentEstimate, [](json d) { return With(d, "status", "Converted"); }),
       action("convert"),
       "",
       {kOk, kOk, kOk, kOk, kNo}},
      {"void an invoice",
       Start::kSent,
       update(Start::kSent, [](json d) { return With(d, "status", "Void"); }),
       action("void"),
       "",
       {kOk, kOk, kOk, kNo, kOk}},
      // Paid figures in a change are the service's to derive: nothing is paid, nothing changes.
      {"mark paid without a payment",
       Start::kSent,
       update(Start::kSent,
              [](json d) {
                // The three fields change together so that the row agrees with itself: 10000 paid
                // leaves 0. Even the salesperson and dispatcher, who may not edit a draft, are
                // accepted here.
                d["status"] = "Paid";
                d["paidPesewas"] = 10000;
                d["balancePesewas"] = 0;
                return d;
              }),
       nullptr,
       "",
       {kOk, kOk, kOk, kOk, kOk}},
      {"cancel",
       Start::kSent,
       update(Start::kSent, [](json d) { return With(d, "status", "Cancelled"); }),
       nullptr,
       "",
       {cancelled, cancelled, cancelled, cancelled, cancelled}},
      {"record a payment", Start::kSent, push_payment, pay, "-p2", {kOk, kOk, kOk, kOk, kNo}},
      {"pay a void invoice",
       Start::kVoid,
       push_payment,
       pay,
       "-p2",
       {on_void, on_void, on_void, on_void, kNo}},
      {"shrink a payment",
       Start::kPaid,
       [](const std::string& id) {
         // Tries to lower the payment from 10000 to 1. Here the rule outranks the role: even the
         // dispatcher gets the conflict and not FORBIDDEN.
         return std::vector<json>{
             Change("payment", id + "-p1", "update", Payment(id + "-p1", id, 1))};
       },
       nullptr,
       "-p1",
       {unchangeable, unchangeable, unchangeable, unchangeable, unchangeable}},
      {"detach a payment",
       Start::kPaid,
       [](const std::string& id) {
         // The amount stays at 10000; only the link to the document is removed.
         return std::vector<json>{
             Change("payment", id + "-p1", "update",
                    With(Payment(id + "-p1", id, 10000), "invoiceId", nullptr))};
       },
       nullptr,
       "-p1",
       {unchangeable, unchangeable, unchangeable, unchangeable, unchangeable}},
      {"void a payment",
       Start::kPaid,
       [](const std::string& id) {
         // A delete carries no row, just the id. It is how a payment is voided, and unlike an edit
         // it is open to the first three roles.
         return std::vector<json>{Change("payment", id + "-p1", "delete")};
       },
       [this](const std::string& id, const std::string& token) {
         return Call("DELETE", "/payments/" + id + "-p1", nullptr, token);
       },
       "-p1",
       {kOk, kOk, kOk, kNo, kNo}},
      {"edit a void invoice",
       Start::kVoid,
       update(Start::kVoid, [](json d) { return With(d, "notes", "Deliver to Tema"); }),
       save,
       "",
       {void_final, void_final, void_final, kNo, kNo}},
      // A device that paid offline sends its whole row: the void stays.
      {"un-void with a paid copy",
       Start::kVoid,
       update(Start::kVoid,
              [](json d) {
                // The same edit as marking a sent invoice paid, but on a void one it is a conflict
                // for all five roles, including the two that are refused as FORBIDDEN when they
                // edit the notes.
                d["status"] = "Paid";
                d["paidPesewas"] = 10000;
                d["balancePesewas"] = 0;
                return d;
              }),
       nullptr,
       "",
       {void_final, void_final, void_final, void_final, void_final}},
  };

  int n = 0;
  // Gives each run its own document, doc-1, doc-2 and so on, so that no case sees what an earlier
  // one left behind.
  auto prepare = [&](Start start) {
    const std::string id = "doc-" + std::to_string(++n);
    const char* type = start == Start::kSentEstimate ? "Estimate" : "SaleInvoice";
    // A paid document is also created as Sent; the payment added below is what makes it paid.
    const char* status = start == Start::kDraft ? "Draft" : start == Start::kVoid ? "Void" : "Sent";
    std::vector<json> changes = {Change("invoice", id, "create", Document(id, type, status))};
    if (start == Start::kPaid) {
      // Placed after the document in the same push, because the payment refers to it.
      changes.push_back(Change("payment", id + "-p1", "create", Payment(id + "-p1", id, 10000)));
    }
    OwnerPushes(changes);
    return id;
  };
  for (const Case& c : cases) {
    for (std::size_t r = 0; r < tokens_.size(); ++r) {
      const std::string who = std::string(c.what) + " by " + kRoleNames[r];
      const std::string id = prepare(c.start);
      // Taken after the preparation and before the change, so the comparison below covers the
      // whole document, including its paid figures and status.
      const json before = Stored(id);
      const auto pushed = Push(c.push(id), tokens_[r]);
      const std::string by_push = PushOutcome(pushed, id + c.subject);
      EXPECT_EQ(by_push, c.expected[r]) << who << " (push): " << pushed.body;
      if (by_push != kOk) {
        // A refused change leaves the document as it was.
        const json after = Stored(id);
        EXPECT_EQ(after, before) << who;
      }
      // A case given nullptr has an empty function here, and calling that would throw.
      if (!c.rest) continue;
      // A second document is needed because an accepted push has already changed the first: a
      // draft once sent could not show how sending by REST is answered.
      const std::string other = prepare(c.start);
      const auto rest = c.rest(other, tokens_[r]);
      EXPECT_EQ(RestOutcome(rest), by_push) << who << " (REST): " << rest.body;
    }
  }

  // What an accepted change left: the paid figures stay the payments', the payment its own.
  const std::string unpaid = prepare(Start::kSent);
  // Index 5 is "mark paid without a payment", pushed here by the salesperson. Inserting a case
  // before it would silently select another.
  ASSERT_EQ(PushOutcome(Push(cases[5].push(unpaid), tokens_[3]), unpaid), kOk);
  const json doc = Stored(unpaid);
  // The change claimed Paid, 10000 and 0, and was accepted, yet the stored document keeps its
  // status and figures because no payment backs the claim.
  EXPECT_EQ(doc["status"], "Sent");
  EXPECT_EQ(doc["paidPesewas"], 0);
  EXPECT_EQ(doc["balancePesewas"], 10000);
}

LUMENO_ON_BOTH_ENGINES(ChangeRules);

}  // namespace
}  // namespace lumeno::testing
