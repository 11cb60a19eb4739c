// Documents on the real server, both engines: numbers taken once each under concurrent creation
// and moved past pushed ones; the actions each type and status allow; conversions and notes
// linked to their source; pushed figures checked; "Overdue" and "Expired" decided by the
// service; foreign payments with their gain or loss.

#include <set>
#include <thread>

#include "domain/records.h"
#include "http/http_fixture.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// One fixed moment serves as creation, update and client time throughout, so pushed records do not
// depend on when the tests run.
constexpr const char* kAt = "2026-03-01T09:00:00.000Z";

// A pushed one-line document of 2 x 1500 with no levies (its rates recorded as 0), so its figures
// add up: subtotal and total 3000, less what was paid.
json PushedDocument(const std::string& id, const std::string& type, const std::string& number,
                    const std::string& status, int64_t paid = 0) {
  // The line's id is derived from the document's, so lines of different documents do not collide.
  json line = {{"id", id + "-l1"},         {"description", "Cement"}, {"quantity", 2},
               {"unitPricePesewas", 1500}, {"totalPesewas", 3000},    {"createdAt", kAt},
               {"updatedAt", kAt}};
  // The party is the one SetUp pushes, which must therefore exist first. Status and paid are not
  // matched to each other here, so the caller passes a pair that fits: PartiallyPaid with paid
  // 1000 gives a balance of 2000.
  return {{"id", id},
          {"documentType", type},
          {"invoiceNumber", number},
          {"partyId", "party-1"},
          {"invoiceDate", "2026-03-01"},
          {"subtotalPesewas", 3000},
          {"totalPesewas", 3000},
          {"paidPesewas", paid},
          {"balancePesewas", 3000 - paid},
          {"status", status},
          {"createdByUserId", ""},
          {"createdAt", kAt},
          {"updatedAt", kAt},
          {"lineItems", json::array({line})}};
}

// Wraps a record in the envelope that /sync/push expects. The operation is "create"; a test that
// needs an update overwrites that key afterwards.
json Change(const std::string& type, const std::string& id, json payload) {
  return {{"entityType", type},
          {"entityId", id},
          {"operation", "create"},
          {"payload", std::move(payload)},
          {"clientTimestamp", kAt}};
}

// Gives the tests two ways in: Create and Act use the service's own routes, while Push sends
// records as a device does. Read fetches the stored result of either. There are two parties to
// match, party_ made by the service for Create and "party-1" pushed under a fixed id for
// PushedDocument. Both have the type "Both", so they fit sales and purchases alike.
class Documents : public CompanyHttpTest {
 protected:
  void SetUp() override {
    CompanyHttpTest::SetUp();
    // A skip in the base class only ends the base class's own SetUp. Without this return the
    // requests below would still be sent in a test that is being skipped.
    if (IsSkipped()) return;
    party_ = Call("POST", "/parties", {{"name", "Ama Serwaa"}, {"type", "Both"}}).data()["id"];
    Push({Change(
        "party", "party-1",
        {{"name", "Yaw Boateng"}, {"type", "Both"}, {"createdAt", kAt}, {"updatedAt", kAt}})});
  }

  // Sends the changes as device-a. Status 200 covers the batch as a whole; single changes can
  // still be refused inside it, so callers look at "accepted" and "rejected". The check is an
  // EXPECT because ASSERT macros cannot be used in a function that returns a value.
  json Push(const std::vector<json>& changes) const {
    auto a = Call("POST", "/sync/push", {{"deviceId", "device-a"}, {"changes", json(changes)}});
    EXPECT_EQ(a.status, 200) << a.body;
    return a.ok() ? a.data() : json::object();
  }
  // Makes a document of 3 x 1000 unless told otherwise. The merge with extra replaces whole
  // top-level keys, so passing lineItems swaps out the Rice line and does not add to it.
  json Create(const std::string& type, json extra = json::object()) const {
    json request = {
        {"documentType", type},
        {"partyId", party_},
        {"invoiceDate", "2026-03-01"},
        {"lineItems", {{{"description", "Rice"}, {"quantity", 3}, {"unitPricePesewas", 1000}}}}};
    request.update(extra);
    auto a = Call("POST", "/invoices", request);
    EXPECT_EQ(a.status, 201) << a.body;
    return a.ok() ? a.data() : json::object();
  }
  // Uses nothing but the id, so a bare object such as {"id": "doc-est"} serves as well as a full
  // document.
  json Read(const json& doc) const {
    return Call("GET", "/invoices/" + doc["id"].get<std::string>()).data();
  }
  // Returns the raw answer without checking it, because many callers expect a refusal. A token is
  // passed to act as somebody other than the fixture's own user.
  HttpAnswer Act(const json& doc, const std::string& action, json body = json::object(),
                 const std::string& token = "") const {
    return Call("POST", "/invoices/" + doc["id"].get<std::string>() + "/" + action, std::move(body),
                token);
  }

  // The id the service gave the party made in SetUp.
  json party_;
};

// Covers one series from three sides: creations racing each other, numbers brought in by a device,
// and previews of the next number.
TEST_P(Documents, ConcurrentCreatesNeverShareANumberAndPushedNumbersAreSkipped) {
  EXPECT_EQ(Call("GET", "/invoices/next-number?documentType=SaleInvoice").data()["nextNumber"],
            "INV-0001");
  // Receipt is not a document type with a number series, so there is nothing to preview.
  EXPECT_EQ(Call("GET", "/invoices/next-number?documentType=Receipt").status, 400);
  constexpr int kThreads = 4, kEach = 3;
  // Sized before the threads start, and each thread appends only to its own list, so no lock is
  // needed.
  std::vector<std::vector<std::string>> numbers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while threads are running. The rest is
    // captured by reference, which holds because the threads are joined before those variables go
    // away.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) numbers[t].push_back(Create("SaleInvoice")["invoiceNumber"]);
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> distinct;
  for (const auto& list : numbers) distinct.insert(list.begin(), list.end());
  // The set drops duplicates, so two creations given the same number would leave fewer than the 4
  // x 3 = 12 expected.
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kEach));
  // Numbers are padded to four digits, so the last in text order is also the highest. Twelve
  // distinct numbers ending at 12 leave no gap after INV-0001.
  EXPECT_EQ(*distinct.rbegin(), "INV-0012");

  // A device's numbers move the series on; a refused push leaves it alone; a peek takes nothing.
  json tampered = PushedDocument("doc-x", "SaleInvoice", "INV-0099", "Sent");
  // The line still adds up to 3000, so this document is refused, and its number 99 must not count.
  tampered["totalPesewas"] = 1;
  Push({Change("invoice", "doc-p", PushedDocument("doc-p", "SaleInvoice", "INV-0040", "Sent")),
        Change("invoice", "doc-x", tampered)});
  // One past the accepted 40; had the refused document counted, this would be INV-0100.
  EXPECT_EQ(Call("GET", "/invoices/next-number?documentType=SaleInvoice").data()["nextNumber"],
            "INV-0041");
  EXPECT_EQ(Call("GET", "/companies/current/numbering").data()["invoiceNextNum"], 41);
  // The two looks at the series just above did not use up 41.
  EXPECT_EQ(Create("SaleInvoice")["invoiceNumber"], "INV-0041");
  // Credit notes have a series of their own, untouched by all the invoices before.
  EXPECT_EQ(Create("CreditNote")["invoiceNumber"], "CN-0001");
}

// Devices take blocks of numbers while online and number from them offline: no block meets
// another device's or a number the service issues itself (creations, credit notes, conversions),
// and each device keeps one code of its own in the company.
TEST_P(Documents, BlocksNeverMeetAnotherDevicesNumbersOrTheServices) {
  auto blocks = [&](const std::string& device, const json& list) {
    return Call("POST", "/companies/current/numbering/blocks",
                {{"deviceId", device}, {"blocks", list}});
  };
  // Builds the block expected in an answer. Both ends belong to it: a count of 3 starting at 1 is
  // 1 to 3.
  auto block = [](const char* type, const char* prefix, int64_t first, int64_t last) {
    return json{
        {"documentType", type}, {"prefix", prefix}, {"firstNumber", first}, {"lastNumber", last}};
  };
  auto a = blocks("device-a", json::array({{{"documentType", "SaleInvoice"}, {"count", 3}},
                                           {{"documentType", "CreditNote"}, {"count", 2}}}));
  ASSERT_EQ(a.status, 200) << a.body;
  // The first device to ask gets code 1, and each document type is served from its own series.
  EXPECT_EQ(a.data(), json({{"deviceCode", 1},
                            {"blocks", json::array({block("SaleInvoice", "INV", 1, 3),
                                                    block("CreditNote", "CN", 1, 2)})}}));
  // The series moves on as soon as a block is handed out, even though no document uses 1 to 3 yet.
  EXPECT_EQ(Call("GET", "/invoices/next-number?documentType=SaleInvoice").data()["nextNumber"],
            "INV-0004");
  const json made = Create("SaleInvoice");
  EXPECT_EQ(made["invoiceNumber"], "INV-0004");
  auto b = blocks("device-b", json::array({{{"documentType", "SaleInvoice"}, {"count", 3}}}));
  // The service itself took 4 in between, so the second device's block starts at 5.
  EXPECT_EQ(b.data(), json({{"deviceCode", 2},
                            {"blocks", json::array({block("SaleInvoice", "INV", 5, 7)})}}));
  auto again = blocks("device-a", json::array({{{"documentType", "SaleInvoice"}, {"count", 2}}}));
  // The same device keeps code 1. Its new block follows the last number handed out, 7, and so does
  // not adjoin its first block of 1 to 3.
  EXPECT_EQ(again.data(), json({{"deviceCode", 1},
                                {"blocks", json::array({block("SaleInvoice", "INV", 8, 9)})}}));

  // What the service issues after the devices' blocks: a credit note, a conversion.
  ASSERT_EQ(Act(made, "send").status, 200);
  // Numbers 1 and 2 of the credit notes are in device-a's block, so the service goes on at 3. The
  // invoice had to be sent first, as a draft allows no credit note.
  EXPECT_EQ(Act(made, "credit-note").data()["invoiceNumber"], "CN-0003");
  // Follows 9, the end of device-a's second block.
  EXPECT_EQ(Create("SaleInvoice")["invoiceNumber"], "INV-0010");

  // Each device pushes what it numbered offline; all of it is accepted.
  auto push_from = [&](const std::string& device, const std::vector<json>& changes) {
    // The fixture's Push speaks only for device-a; here the device must be chosen, because the
    // answer depends on whose block a number is in.
    auto r = Call("POST", "/sync/push", {{"deviceId", device}, {"changes", json(changes)}});
    EXPECT_EQ(r.status, 200) << r.body;
    return r.ok() ? r.data() : json::object();
  };
  // INV-0001 and CN-0001 come from the blocks of device-a. INV-D1-0001 is in neither block and is
  // accepted as well.
  EXPECT_EQ(
      push_from("device-a",
                {Change("invoice", "a1", PushedDocument("a1", "SaleInvoice", "INV-0001", "Sent")),
                 Change("invoice", "a2", PushedDocument("a2", "CreditNote", "CN-0001", "Sent")),
                 Change("invoice", "a3",
                        PushedDocument("a3", "SaleInvoice", "INV-D1-0001", "Sent"))})["rejected"],
      json::array());
  // 5 is the first number in the block of device-b.
  EXPECT_EQ(
      push_from("device-b",
                {Change("invoice", "b1",
                        PushedDocument("b1", "SaleInvoice", "INV-0005", "Sent"))})["rejected"],
      json::array());
  // A number the service issued is no device's to use.
  EXPECT_EQ(push_from("device-b", {Change("invoice", "b2",
                                          PushedDocument("b2", "SaleInvoice", "INV-0004",
                                                         "Sent"))})["rejected"][0]["reason"],
            "Document number INV-0004 is already used by another document");

  // An unknown type, a count of zero, a count of 1001, the same type asked for twice, and an empty
  // list: each refuses the request as a whole.
  for (const auto& bad : {json::array({{{"documentType", "Receipt"}, {"count", 3}}}),
                          json::array({{{"documentType", "SaleInvoice"}, {"count", 0}}}),
                          json::array({{{"documentType", "SaleInvoice"}, {"count", 1001}}}),
                          json::array({{{"documentType", "SaleInvoice"}, {"count", 2}},
                                       {{"documentType", "SaleInvoice"}, {"count", 2}}}),
                          json::array()}) {
    EXPECT_EQ(blocks("device-a", bad).status, 400) << bad.dump();
  }
  // Blocks belong to a device, so a blank device id is refused. The creation after this gets 11,
  // straight after the 10 issued earlier, so neither the refusals nor the numbers pushed from
  // inside the blocks moved the series.
  EXPECT_EQ(blocks("", json::array({{{"documentType", "SaleInvoice"}, {"count", 2}}})).status, 400);
  // Nothing refused took a number.
  EXPECT_EQ(Create("SaleInvoice")["invoiceNumber"], "INV-0011");
}

// Each row brings a fresh document to a given status by device pushes, takes one action through
// the service, and checks the answer as well as what became of the source.
TEST_P(Documents, EachActionIsOfferedOnlyForItsTypeAndStatus) {
  struct Case {
    std::string type, status, action;
    // Left as {} this is a JSON null, which the loop turns into an empty object before sending.
    json body;
    int http;
    std::string then;  // the source's status afterwards
  };
  // A refused action leaves the source as it was. Converting to an order, invoice or bill marks
  // the source Converted, while a delivery challan or a note leaves its status alone. "convert"
  // refuses a sale order that "convert-to" accepts. A known target that does not fit the source
  // gives 409, and a target that is no document type gives 400.
  const Case cases[] = {
      {"SaleInvoice", "Draft", "send", {}, 200, "Sent"},
      {"SaleInvoice", "Sent", "send", {}, 409, "Sent"},
      {"Estimate", "Sent", "accept", {}, 200, "Accepted"},
      {"Estimate", "Draft", "accept", {}, 409, "Draft"},
      {"Estimate", "Sent", "reject", {{"reason", "Too dear"}}, 200, "Rejected"},
      {"SaleOrder", "Sent", "reject", {}, 409, "Sent"},
      {"PurchaseBill", "Paid", "void", {}, 200, "Void"},
      {"SaleInvoice", "Void", "void", {}, 409, "Void"},
      {"Estimate", "Accepted", "convert", {}, 201, "Converted"},
      {"Estimate", "Rejected", "convert", {}, 409, "Rejected"},
      {"SaleOrder", "Sent", "convert", {}, 409, "Sent"},
      {"Estimate", "Sent", "convert-to", {{"targetDocumentType", "SaleOrder"}}, 201, "Converted"},
      {"SaleOrder",
       "Sent",
       "convert-to",
       {{"targetDocumentType", "SaleInvoice"}},
       201,
       "Converted"},
      {"SaleOrder", "Sent", "convert-to", {{"targetDocumentType", "DeliveryChallan"}}, 201, "Sent"},
      {"SaleInvoice",
       "Sent",
       "convert-to",
       {{"targetDocumentType", "DeliveryChallan"}},
       201,
       "Sent"},
      {"PurchaseOrder",
       "Draft",
       "convert-to",
       {{"targetDocumentType", "PurchaseBill"}},
       201,
       "Converted"},
      {"PurchaseOrder",
       "Void",
       "convert-to",
       {{"targetDocumentType", "PurchaseBill"}},
       409,
       "Void"},
      {"PurchaseOrder", "Sent", "convert-to", {{"targetDocumentType", "SaleInvoice"}}, 409, "Sent"},
      {"SaleOrder", "Sent", "convert-to", {{"targetDocumentType", "Receipt"}}, 400, "Sent"},
      {"SaleInvoice", "Sent", "credit-note", {}, 201, "Sent"},
      {"SaleInvoice", "Draft", "credit-note", {}, 409, "Draft"},
      {"PurchaseBill", "Sent", "credit-note", {}, 409, "Sent"},
      {"PurchaseBill", "PartiallyPaid", "debit-note", {}, 201, "PartiallyPaid"},
      {"PurchaseBill", "Void", "debit-note", {}, 409, "Void"},
  };
  // The rows share one company, so the counter keeps their ids and numbers apart.
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = "doc-" + std::to_string(++n);
    // Made as a device would: a draft or sent document, then paid or moved on by its owner.
    const std::string number = "X-" + std::to_string(n);
    std::vector<json> changes = {Change(
        "invoice", id, PushedDocument(id, c.type, number, c.status == "Draft" ? "Draft" : "Sent"))};
    // Paid statuses are reached by a payment pushed after a Sent document: 3000 of the 3000 total
    // makes it Paid, 1000 makes it PartiallyPaid. Money goes out for a purchase bill and comes in
    // otherwise.
    if (c.status == "Paid" || c.status == "PartiallyPaid") {
      changes.push_back(Change("payment", id + "-pay",
                               {{"direction", c.type == "PurchaseBill" ? "Out" : "In"},
                                {"partyId", "party-1"},
                                {"invoiceId", id},
                                {"accountId", "account-1"},
                                {"amountPesewas", c.status == "Paid" ? 3000 : 1000},
                                {"paymentDate", "2026-03-02"},
                                {"paymentMethod", "Cash"},
                                {"createdByUserId", ""}}));
    } else if (c.status != "Draft" && c.status != "Sent") {
      // The remaining statuses, such as Accepted or Void, arrive as an update of the document just
      // created, with the same id and number.
      json moved = Change("invoice", id, PushedDocument(id, c.type, number, c.status));
      moved["operation"] = "update";
      changes.push_back(std::move(moved));
    }
    const json pushed = Push(changes);
    // Stops the test here, because an action tried on a document that was not set up properly
    // would prove nothing.
    ASSERT_EQ(pushed["accepted"].size(), changes.size()) << pushed.dump();
    // The status is read back from the service, as that is the one the action will be judged by.
    ASSERT_EQ(Read({{"id", id}})["status"], c.status) << pushed.dump();
    const json doc = {{"id", id}};
    const auto a = Act(doc, c.action, c.body.is_null() ? json::object() : c.body);
    const std::string what = c.type + " " + c.status + " " + c.action;
    EXPECT_EQ(a.status, c.http) << what << ": " << a.body;
    if (c.http == 409) {
      EXPECT_EQ(a.error_code(), "CONFLICT") << what;
    }
    // Checked after refusals too, where the status must not have moved.
    EXPECT_EQ(Read(doc)["status"], c.then) << what;
    // 201 means that a new document was made: it points back to its source, starts as a draft
    // whatever the source's status, and has the source's line.
    if (c.http == 201) {
      EXPECT_EQ(a.data()["convertedFromId"], id) << what;
      EXPECT_EQ(a.data()["status"], "Draft") << what;
      EXPECT_EQ(a.data()["lineItems"].size(), 1u) << what;
    }
  }
  // An unknown id is answered with 404, not with the 409 of an action that is not allowed.
  EXPECT_EQ(Act({{"id", "no-such"}}, "send").status, 404);
}

// Follows one estimate to an invoice and on to a credit note, checking what is carried over at
// each step, then which of these steps a salesperson may take.
TEST_P(Documents, ConversionsAndNotesAreNumberedLinkedAndLogged) {
  // The validity date lies far ahead so that the estimate does not expire while the test runs.
  const json estimate =
      Create("Estimate", {{"validUntilDate", "2099-12-31"}, {"notes", "<p>Thanks</p>"}});
  EXPECT_EQ(estimate["validUntilDate"], "2099-12-31");
  ASSERT_EQ(Act(estimate, "send").status, 200);
  // Notes how far the change log has come, so that the later pull returns only what the conversion
  // wrote.
  const int64_t before =
      Call("POST", "/sync/pull", {{"deviceId", "d"}, {"sinceVersion", 0}}).data()["currentVersion"];
  // A sent estimate can be converted without being accepted first. The due date comes from this
  // request, as the estimate has none.
  auto converted = Act(estimate, "convert", {{"dueDate", "2099-04-30"}});
  ASSERT_EQ(converted.status, 201) << converted.body;
  const json invoice = converted.data();
  EXPECT_EQ(invoice["documentType"], "SaleInvoice");
  EXPECT_EQ(invoice["invoiceNumber"], "INV-0001");
  EXPECT_EQ(invoice["dueDate"], "2099-04-30");
  EXPECT_EQ(invoice["notes"], "<p>Thanks</p>");
  EXPECT_EQ(invoice["totalPesewas"], estimate["totalPesewas"]);
  EXPECT_EQ(invoice["partyName"], "Ama Serwaa");
  // The validity date belongs to the estimate and is not copied to the invoice.
  EXPECT_FALSE(invoice.contains("validUntilDate"));
  EXPECT_EQ(Read(estimate)["status"], "Converted");
  // Both changes are in the log, in one step.
  const json pulled =
      Call("POST", "/sync/pull", {{"deviceId", "d"}, {"sinceVersion", before}}).data()["changes"];
  // Collected as a set, so only which documents changed matters, not the order or number of their
  // entries.
  std::set<std::string> ids;
  for (const auto& c : pulled) ids.insert(c["entityId"].get<std::string>());
  EXPECT_EQ(ids, (std::set<std::string>{estimate["id"], invoice["id"]}));

  ASSERT_EQ(Act(invoice, "send").status, 200);
  const json note = Act(invoice, "credit-note").data();
  EXPECT_EQ(note["documentType"], "CreditNote");
  EXPECT_EQ(note["invoiceNumber"], "CN-0001");
  EXPECT_EQ(note["convertedFromId"], invoice["id"]);
  // Unlike the converted estimate, the invoice keeps its status when a note is made from it.
  EXPECT_EQ(Read(invoice)["status"], "Sent");

  // A salesperson creates but neither sends nor voids.
  const auto sam = server().SignIn("0501234567");
  auto store = OpenSameStore();
  // The role is given directly in the store, under the company that the fixture's requests use.
  ASSERT_TRUE(store
                  ->AddMember({company_, "", sam.user_id, domain::Role::kSalesperson, std::nullopt,
                               std::nullopt, true, FromMillis(1)})
                  .ok());
  // The note is a draft, which may be sent, so the 403 comes from the role and not from the
  // status.
  EXPECT_EQ(Act(note, "send", json::object(), sam.access_token).status, 403);
  EXPECT_EQ(Act(note, "void", json::object(), sam.access_token).status, 403);
  // Converting to a delivery challan counts as creating a document, which the role allows.
  EXPECT_EQ(
      Act(invoice, "convert-to", {{"targetDocumentType", "DeliveryChallan"}}, sam.access_token)
          .status,
      201);
  ASSERT_EQ(Act(note, "void").status, 200);
  // A void document can no longer be edited, not even by the user who voided it.
  EXPECT_EQ(Call("PUT", "/invoices/" + note["id"].get<std::string>(),
                 {{"partyId", party_}, {"invoiceDate", "2026-03-02"}})
                .status,
            409);
}

// Pushes four documents together, two right and two wrong, to show that each is judged by itself
// and that a bad one does not hold back the others.
TEST_P(Documents, PushedFiguresMustAddUp) {
  json wrong_line = PushedDocument("doc-2", "SaleInvoice", "INV-0002", "Sent");
  // 2 x 1500 is 3000, so the line is a single pesewa out, and that is enough to be refused.
  wrong_line["lineItems"][0]["totalPesewas"] = 2999;
  json wrong_balance = PushedDocument("doc-3", "SaleInvoice", "INV-0003", "Sent", 1000);
  // 1000 of 3000 is paid, which leaves 2000. The helper had worked that out correctly, so it is
  // overwritten here.
  wrong_balance["balancePesewas"] = 3000;
  // Standard levies computed by a device at the rates it records pass.
  json levied = PushedDocument("doc-4", "SaleInvoice", "INV-0004", "Sent");
  // On the subtotal of 3000, 15 % is 450, 2.5 % is 75 twice, and 1 % is 30. Together that is 630,
  // which makes the total 3630 while the subtotal stays at 3000.
  levied.update({{"vatRateUsed", 15},
                 {"nhilRateUsed", 2.5},
                 {"getfundRateUsed", 2.5},
                 {"covidLevyRateUsed", 1},
                 {"vatPesewas", 450},
                 {"nhilPesewas", 75},
                 {"getfundPesewas", 75},
                 {"covidLevyPesewas", 30},
                 {"totalPesewas", 3630},
                 {"balancePesewas", 3630}});
  // The document has this one line, so the line's levies and total must equal the document's.
  levied["lineItems"][0].update({{"vatPesewas", 450},
                                 {"nhilPesewas", 75},
                                 {"getfundPesewas", 75},
                                 {"covidLevyPesewas", 30},
                                 {"totalPesewas", 3630}});
  const json answer =
      Push({Change("invoice", "doc-1", PushedDocument("doc-1", "SaleInvoice", "INV-0001", "Sent")),
            Change("invoice", "doc-2", wrong_line), Change("invoice", "doc-3", wrong_balance),
            Change("invoice", "doc-4", levied)});
  EXPECT_EQ(answer["accepted"], json({"doc-1", "doc-4"}));
  // Only the id and the reason are copied out, so other fields in a rejection do not affect the
  // comparison.
  json reasons = json::array();
  for (const auto& r : answer["rejected"]) {
    reasons.push_back({{"entityId", r["entityId"]}, {"reason", r["reason"]}});
  }
  EXPECT_EQ(reasons,
            json({{{"entityId", "doc-2"},
                   {"reason",
                    "The document's figures do not add up: line 1 totalPesewas is 2999, "
                    "expected 3000"}},
                  {{"entityId", "doc-3"},
                   {"reason",
                    "The document's figures do not add up: balancePesewas is 3000, expected "
                    "2000"}}}));
  // A refused document is not kept in any form.
  EXPECT_EQ(Call("GET", "/invoices/doc-2").status, 404);
}

// Time alone changes these statuses. The test shows when that is written: not by a read, but by
// the scheduler after a restart, or at the moment a device pushes a document already past its
// date.
TEST_P(Documents, TheServiceDecidesOverdueAndExpired) {
  // Records whose date passed while nobody wrote them (written here behind the service's back).
  json estimate = PushedDocument("doc-est", "Estimate", "EST-0001", "Sent");
  estimate["validUntilDate"] = "2020-01-31";
  // The bill claims 1000 already paid, but no payment is stored with it, which matters for the
  // payment near the end.
  json bill = PushedDocument("doc-bill", "PurchaseBill", "PB-0001", "PartiallyPaid", 1000);
  bill["dueDate"] = "2020-01-31";
  auto store = OpenSameStore();
  for (json doc : {estimate, bill}) {
    // The records are written without passing through the service, so the line's link to its
    // document is set by hand.
    doc["lineItems"][0]["invoiceId"] = doc["id"];
    ASSERT_TRUE(store
                    ->RunSyncTransaction([&](storage::SyncTransaction& tx) {
                      tx.Write({"invoice", doc["id"], company_, doc.dump(), false, std::nullopt,
                                std::nullopt},
                               "create", "", FromMillis(1));
                      return Status::Ok();
                    })
                    .ok());
  }
  // Asks for the log's current version. Comparing it before and after shows whether anything was
  // written in between.
  auto version = [this] {
    return Call("POST", "/sync/pull", {{"deviceId", "d"}, {"sinceVersion", 0}})
        .data()["currentVersion"]
        .get<int64_t>();
  };
  const int64_t before = version();

  // Reading documents, listed or one by one, writes nothing: not even the statuses time decided.
  for (const char* path :
       {"/invoices", "/invoices?status=Overdue", "/invoices/doc-bill", "/invoices/doc-est"}) {
    ASSERT_EQ(Call("GET", path).status, 200) << path;
  }
  // The estimate ran out in 2020, yet it still reads as Sent, because nothing has updated it so
  // far.
  EXPECT_EQ(Read({{"id", "doc-est"}})["status"], "Sent");
  EXPECT_EQ(version(), before);

  // The service's scheduler brings them up to date (its first pass runs before the first request
  // is answered), and logs them for devices.
  RestartServer();
  auto listed = Call("GET", "/invoices?status=Overdue");
  ASSERT_EQ(listed.status, 200) << listed.body;
  // Only the bill is listed. The estimate is past its date too, but it becomes Expired and not
  // Overdue.
  EXPECT_EQ(listed.json["meta"]["totalCount"], 1);
  EXPECT_EQ(Read({{"id", "doc-est"}})["status"], "Expired");
  const json pulled =
      Call("POST", "/sync/pull", {{"deviceId", "d"}, {"sinceVersion", before}}).data()["changes"];
  // One change for each of the two documents, so devices learn the new statuses through the usual
  // pull.
  EXPECT_EQ(pulled.size(), 2u);

  // Stored as a device pushed it: past its due date, so it is overdue at once.
  json late = PushedDocument("doc-late", "SaleInvoice", "INV-0001", "Sent");
  late["dueDate"] = "2020-01-31";
  json draft = PushedDocument("doc-draft", "SaleInvoice", "INV-0002", "Draft");
  // Has the same past due date as the sent invoice but stays a draft: a document that was not sent
  // cannot be overdue.
  draft["dueDate"] = "2020-01-31";
  Push({Change("invoice", "doc-late", late), Change("invoice", "doc-draft", draft)});
  EXPECT_EQ(Read({{"id", "doc-late"}})["status"], "Overdue");
  EXPECT_EQ(Read({{"id", "doc-draft"}})["status"], "Draft");

  // Once the service holds payments they decide what was paid; paying the whole bill ends it.
  const json account = Call("POST", "/accounts", {{"name", "Cash"}, {"type", "Cash"}}).data();
  // The bill was written with 1000 paid and 2000 owing. As no stored payment backs that 1000, the
  // full 3000 can still be paid.
  auto paid =
      Call("POST", "/invoices/doc-bill/payments",
           {{"amountPesewas", 3000}, {"accountId", account["id"]}, {"paymentMethod", "Cash"}});
  ASSERT_EQ(paid.status, 201) << paid.body;
  // The request gives no direction; it follows from the document being a purchase bill.
  EXPECT_EQ(paid.data()["direction"], "Out");
  EXPECT_EQ(Read({{"id", "doc-bill"}})["status"], "Paid");
  // Once the bill is paid, even one pesewa more is refused.
  EXPECT_EQ(Call("POST", "/invoices/doc-bill/payments",
                 {{"amountPesewas", 1}, {"accountId", account["id"]}, {"paymentMethod", "Cash"}})
                .status,
            409);
}

// The gain or loss is the payment in cedis at its own rate, less the same foreign amount at the
// document's rate of 15.
TEST_P(Documents, ForeignPaymentsCarryTheirGainOrLoss) {
  // The cedi price is the foreign one at the rate: 1000 cents x 15 = 15000 pesewas.
  const json doc = Create("SaleInvoice", {{"currencyCode", "USD"},
                                          {"exchangeRate", 15.0},
                                          {"lineItems",
                                           {{{"description", "Laptop"},
                                             {"quantity", 3},
                                             {"unitPricePesewas", 15000},
                                             {"foreignUnitPriceMinorUnits", 1000}}}}});
  // USD 30.00 and the levies in force (VAT, NHIL, GETFund: 20 %), USD 6.00.
  EXPECT_EQ(doc["foreignTotalMinorUnits"], 3600);
  const json account = Call("POST", "/accounts", {{"name", "Bank"}, {"type", "Bank"}}).data();
  const std::string path = "/invoices/" + doc["id"].get<std::string>() + "/payments";
  struct Case {
    json request;
    int64_t pesewas, foreign, gain;
  };
  // 1000 cents at 15.5 are 15500 pesewas against 15000 at the document's rate, a gain of 500. 100
  // cents at 14 are 1400 against 1500, a loss of 100. Without a rate the document's own is used,
  // so nothing is gained or lost. At 15.1235, 1000 cents come to 15123.5, which rounds up to
  // 15124.
  const Case cases[] = {
      {{{"foreignAmountMinorUnits", 1000}, {"exchangeRate", 15.5}}, 15500, 1000, 500},
      {{{"foreignAmountMinorUnits", 200}}, 3000, 200, 0},
      {{{"foreignAmountMinorUnits", 100}, {"exchangeRate", 14.0}}, 1400, 100, -100},
      {{{"amountPesewas", 1500}}, 1500, 100, 0},  // a cedi amount at the document's rate
      // The rate counts to four decimals, 15.1235, as on the device (15123.45 and 123.45 at six).
      {{{"foreignAmountMinorUnits", 1000}, {"exchangeRate", 15.12345}}, 15124, 1000, 124},
  };
  // The payments are all made on the same invoice in this order, so their sums can be checked
  // after the loop.
  for (const Case& c : cases) {
    json request = c.request;
    request.update({{"accountId", account["id"]}, {"paymentMethod", "BankTransfer"}});
    auto a = Call("POST", path, request);
    ASSERT_EQ(a.status, 201) << a.body;
    EXPECT_EQ(a.data()["amountPesewas"], c.pesewas) << c.request.dump();
    EXPECT_EQ(a.data()["foreignAmountMinorUnits"], c.foreign) << c.request.dump();
    EXPECT_EQ(a.data()["exchangeGainLossPesewas"], c.gain) << c.request.dump();
    EXPECT_EQ(a.data()["currencyCode"], "USD");
  }
  const json now = Read(doc);
  EXPECT_EQ(now["paidPesewas"], 15500 + 3000 + 1400 + 1500 + 15124);
  // 1000 + 200 + 100 + 100 + 1000, counting the cedi payment as the 100 cents it was worth. That
  // leaves 1200 of the 3600.
  EXPECT_EQ(now["foreignPaidMinorUnits"], 2400);
  EXPECT_EQ(now["foreignBalanceMinorUnits"], 1200);
  EXPECT_EQ(now["status"], "PartiallyPaid");
}

// Typed in dollars with line and document discounts, standard-rated and exempt lines: the
// service's foreign figures are the device's (the shared arithmetic), levies included (those in
// force: VAT 15 %, NHIL and GETFund 2.5 %, no COVID levy).
TEST_P(Documents, ForeignFiguresCarryTheLeviesAndBothDiscounts) {
  // The cedi figures are the dollar ones at 15.1234, rounded: 1234 cents give 18662 pesewas, 999
  // give 15108, and the discounts of 100 and 200 give 1512 and 3025.
  const json doc = Create("SaleInvoice", {{"currencyCode", "USD"},
                                          {"exchangeRate", 15.1234},
                                          {"discountPesewas", 3025},
                                          {"foreignDiscountMinorUnits", 200},
                                          {"lineItems",
                                           {{{"description", "Printer"},
                                             {"quantity", 3},
                                             {"unitPricePesewas", 18662},
                                             {"discountPesewas", 1512},
                                             {"foreignUnitPriceMinorUnits", 1234},
                                             {"foreignDiscountMinorUnits", 100}},
                                            {{"description", "Paper"},
                                             {"quantity", 1.5},
                                             {"unitPricePesewas", 15108},
                                             {"taxRate", "Exempt"},
                                             {"foreignUnitPriceMinorUnits", 999}}}}});
  // The lines come to 3 x 18662 - 1512 = 54474 and 1.5 x 15108 = 22662. Levies on the first alone
  // are 8171 + 1362 + 1362 = 10895, as the second is exempt. The sum of 88031 less the document
  // discount of 3025 is 85006.
  EXPECT_EQ(doc["totalPesewas"], 85006);
  // 3 x 1234 less the line discount of 100.
  EXPECT_EQ(doc["lineItems"][0]["foreignTotalMinorUnits"], 3602);
  // 1.5 x 999 is 1498.5, and the half is rounded up.
  EXPECT_EQ(doc["lineItems"][1]["foreignTotalMinorUnits"], 1499);
  EXPECT_EQ(doc["foreignSubtotalMinorUnits"], 5101);
  // The levies are taken on the 3602 of the first line only: 540 + 90 + 90. The document discount
  // comes off after them and does not reduce them.
  EXPECT_EQ(doc["foreignTotalMinorUnits"], 5621);  // 5101 + levies 720 - discount 200
  EXPECT_EQ(doc["foreignBalanceMinorUnits"], 5621);

  // A copy made from a stored document carries the cedi discounts only: the foreign ones follow
  // from them at the rate.
  const auto converted = Act(doc, "convert-to", {{"targetDocumentType", "DeliveryChallan"}});
  ASSERT_EQ(converted.status, 201) << converted.body;
  // Worked back at the rate, 1512 pesewas are 99.98 cents and 3025 are 200.02, which round to the
  // 100 and 200 first typed in, so the total is the same.
  EXPECT_EQ(converted.data()["foreignTotalMinorUnits"], 5621);

  // A document in another currency needs its rate.
  auto no_rate = Call(
      "POST", "/invoices",
      {{"documentType", "SaleInvoice"},
       {"partyId", party_},
       {"invoiceDate", "2026-03-01"},
       {"currencyCode", "USD"},
       {"lineItems", {{{"description", "Rice"}, {"quantity", 1}, {"unitPricePesewas", 1000}}}}});
  EXPECT_EQ(no_rate.status, 400) << no_rate.body;
  EXPECT_EQ(no_rate.json["errors"][0]["message"], "Please enter a valid exchange rate");
}

// One unit of USD 10.01 at 15.5, standard-rated. Made on the service (the levies in force, 20 %):
// GHS 155.16 and GHS 31.03 of levies make GHS 186.19; the foreign total is USD 12.01, which at
// the rate is GHS 186.16. Made on a device that recorded a COVID levy of 1 % too: GHS 187.74, and
// USD 12.11 at the rate is GHS 187.71. Either way the cedis paid fall three pesewas short.
TEST_P(Documents, AForeignInvoiceIsPaidByItsWholeForeignBalance) {
  const json account = Call("POST", "/accounts", {{"name", "Bank"}, {"type", "Bank"}}).data();

  // Made and paid on the service.
  const json made = Create("SaleInvoice", {{"currencyCode", "USD"},
                                           {"exchangeRate", 15.5},
                                           {"lineItems",
                                            {{{"description", "Laptop bag"},
                                              {"quantity", 1},
                                              {"unitPricePesewas", 15516},
                                              {"foreignUnitPriceMinorUnits", 1001}}}}});
  // 1001 cents x 15.5 is 15515.5, hence the unit price of 15516. Its levies are 2327 + 388 + 388 =
  // 3103.
  EXPECT_EQ(made["totalPesewas"], 18619);
  EXPECT_EQ(made["foreignBalanceMinorUnits"], 1201);
  const std::string path = "/invoices/" + made["id"].get<std::string>() + "/payments";
  // Only the foreign amount is given, so the service works out the cedis at the document's rate.
  auto paid = Call("POST", path,
                   {{"foreignAmountMinorUnits", made["foreignBalanceMinorUnits"]},
                    {"accountId", account["id"]},
                    {"paymentMethod", "BankTransfer"}});
  ASSERT_EQ(paid.status, 201) << paid.body;
  // 1201 x 15.5 is 18615.5, rounded up. The invoice total is 18619, so three pesewas are not
  // covered.
  EXPECT_EQ(paid.data()["amountPesewas"], 18616);
  json now = Read(made);
  // The foreign balance decides. Once it reaches zero the invoice is paid and the cedi balance is
  // set to 0, although total less paid would be 3.
  EXPECT_EQ(now["status"], "Paid");
  EXPECT_EQ(now["balancePesewas"], 0);
  EXPECT_EQ(now["foreignBalanceMinorUnits"], 0);
  // One more cent is refused, so the three pesewas cannot be collected later as a remainder.
  EXPECT_EQ(
      Call(
          "POST", path,
          {{"foreignAmountMinorUnits", 1}, {"accountId", account["id"]}, {"paymentMethod", "Cash"}})
          .status,
      409);

  // Made and paid on a device, pushed: the payment settles it, and the device's own copy of the
  // paid document (balance 0, three pesewas short in cedis) adds up.
  json line = {{"id", "usd-1-l1"},
               {"description", "Laptop bag"},
               {"quantity", 1},
               {"unitPricePesewas", 15516},
               {"vatPesewas", 2327},
               {"nhilPesewas", 388},
               {"getfundPesewas", 388},
               {"covidLevyPesewas", 155},
               {"totalPesewas", 18774},
               {"foreignUnitPriceMinorUnits", 1001},
               {"foreignTotalMinorUnits", 1001},
               {"createdAt", kAt},
               {"updatedAt", kAt}};
  // The recorded rates include the 1 % levy, so the total is 15516 + 2327 + 388 + 388 + 155 =
  // 18774. In cents it is 1001 + 150 + 25 + 25 + 10 = 1211. These rates travel with the document,
  // and its figures are checked against them and not against the levies in force.
  json doc = {{"id", "usd-1"},
              {"documentType", "SaleInvoice"},
              {"invoiceNumber", "INV-0100"},
              {"partyId", "party-1"},
              {"invoiceDate", "2026-03-01"},
              {"dueDate", "2026-03-05"},
              {"status", "Sent"},
              {"subtotalPesewas", 15516},
              {"vatPesewas", 2327},
              {"nhilPesewas", 388},
              {"getfundPesewas", 388},
              {"covidLevyPesewas", 155},
              {"totalPesewas", 18774},
              {"paidPesewas", 0},
              {"balancePesewas", 18774},
              {"vatRateUsed", 15},
              {"nhilRateUsed", 2.5},
              {"getfundRateUsed", 2.5},
              {"covidLevyRateUsed", 1},
              {"currencyCode", "USD"},
              {"exchangeRate", 15.5},
              {"foreignSubtotalMinorUnits", 1001},
              {"foreignTotalMinorUnits", 1211},
              {"foreignPaidMinorUnits", 0},
              {"foreignBalanceMinorUnits", 1211},
              {"createdByUserId", ""},
              {"createdAt", kAt},
              {"updatedAt", kAt},
              {"lineItems", json::array({line})}};
  // 1211 x 15.5 is 18770.5, rounded to 18771, three pesewas under the total. The rate is the
  // invoice's own, so the gain or loss is 0.
  json payment = {{"direction", "In"},
                  {"partyId", "party-1"},
                  {"invoiceId", "usd-1"},
                  {"accountId", account["id"]},
                  {"amountPesewas", 18771},
                  {"paymentDate", "2026-03-02"},
                  {"paymentMethod", "Cash"},
                  {"createdByUserId", ""},
                  {"currencyCode", "USD"},
                  {"exchangeRate", 15.5},
                  {"foreignAmountMinorUnits", 1211},
                  {"exchangeGainLossPesewas", 0},
                  {"createdAt", kAt},
                  {"updatedAt", kAt}};
  // The invoice goes first because the payment refers to it by id.
  json pushed = Push({Change("invoice", "usd-1", doc), Change("payment", "usd-pay", payment)});
  EXPECT_EQ(pushed["accepted"], json({"usd-1", "usd-pay"})) << pushed.dump();
  now = Read({{"id", "usd-1"}});
  EXPECT_EQ(now["status"], "Paid");  // not "Overdue" three pesewas short
  // The amount really received is kept; the missing three pesewas are not added to it.
  EXPECT_EQ(now["paidPesewas"], 18771);
  EXPECT_EQ(now["balancePesewas"], 0);
  EXPECT_EQ(now["foreignBalanceMinorUnits"], 0);

  // Here total less paid is 3 while the balance says 0, the kind of mismatch that is refused
  // elsewhere. It is accepted because the foreign balance is 0.
  doc.update({{"status", "Paid"},
              {"paidPesewas", 18771},
              {"balancePesewas", 0},
              {"foreignPaidMinorUnits", 1211},
              {"foreignBalanceMinorUnits", 0}});
  json update = Change("invoice", "usd-1", doc);
  // The service already holds this id, so the change must go as an update and not as the "create"
  // that the helper fills in.
  update["operation"] = "update";
  pushed = Push({update});
  EXPECT_EQ(pushed["accepted"], json({"usd-1"})) << pushed.dump();
}

// Runs each test above once for each engine, so numbering, rounding and statuses must come out the
// same on both.
LUMENO_ON_BOTH_ENGINES(Documents);

}  // namespace
}  // namespace lumeno::testing
