// Online payments against the real server and the fake gateway (server/tests/fake_gateway) on
// both engines: the settings without the secret, a Mobile Money request confirmed by the gateway's
// signed notification, replayed and forged notifications, card links, refusals and permissions.

#include <chrono>
#include <thread>

#include "http/http_fixture.h"
#include "payments/gateway_rules.h"
#include "support/fake_gateway_process.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// Configure saves this key for the company and the tests sign their own notifications with it, so
// both uses have to share one value. The secrecy checks search for its last sixteen characters as
// a separate literal; changing the key here means changing those literals too, or the searches
// would pass without looking for anything real.
constexpr char kSecret[] = "sk_test_0123456789abcdef";

// Runs the server against a fake gateway process, with one signed-in owner, one company, one
// account and one unpaid invoice ready for each test. Requests go through Call to the server,
// which talks to the gateway; the gateway posts its notification back to the server's webhook.
// That last step is asynchronous, so a test calls Notified before it looks at the payments. Online
// payments start out disabled, and a test that needs them calls Configure first.
class Gateway : public HttpTest {
 protected:
  void SetUp() override {
    // The gateway has to exist before the base SetUp, because ServerArgs dereferences fake_ to
    // give the server its gateway address. The notify URL goes the other way: it contains the
    // server's port, so it can only be sent after the base SetUp.
    fake_ = std::make_unique<FakeGatewayProcess>(300);
    HttpTest::SetUp();
    // A skip in the base SetUp ends only that function, so it is checked again here before
    // anything uses the server.
    if (IsSkipped()) return;
    SendHttp(fake_->port(), "POST", "/__fake/config", {},
             json{{"notifyUrl", "http://127.0.0.1:" + std::to_string(server().port()) +
                                    "/api/v1/paystack/webhook"}}
                 .dump());
    owner_ = server().SignIn("0241234567");
    company_ = server().CreateCompany(owner_, "Kofi Traders");
    account_ = Made("/accounts", {{"name", "MoMo wallet"}, {"type", "MobileMoney"}})["id"];
    const json party = Made("/parties", {{"name", "Ama"}, {"type", "Customer"}});
    // The invoice has one line of 10000 pesewas. The tests take the amount due from balancePesewas
    // in this answer and do not assume that it equals the line total.
    invoice_ = Made("/invoices", {{"documentType", "SaleInvoice"},
                                  {"partyId", party["id"]},
                                  {"invoiceDate", "2026-03-01"},
                                  {"lineItems",
                                   {{{"description", "Rice"},
                                     {"quantity", 1},
                                     {"unitPricePesewas", 10000},
                                     {"totalPesewas", 10000}}}}});
  }
  std::vector<std::string> ServerArgs() override {
    return {"--paystack-base-url", fake_->base_url()};
  }

  HttpAnswer Call(const std::string& method, const std::string& path, json body = nullptr) const {
    return server().Call(method, path, std::move(body), owner_.access_token, company_);
  }
  // Creates a record and returns its data. Any status other than 201 fails the test without
  // stopping it, and an unsuccessful answer gives an empty object, so an id read from it is null.
  json Made(const std::string& path, json body) const {
    auto a = Call("POST", path, std::move(body));
    EXPECT_EQ(a.status, 201) << a.body;
    return a.ok() ? a.data() : json::object();
  }
  // ASSERT_EQ leaves only this helper when it fails; the calling test is marked as failed but
  // carries on.
  void Configure() const {
    auto a = Call("PUT", "/paystack/config",
                  {{"paystackEnabled", true},
                   {"paystackPublicKey", "pk_test_abcdefghijklmnop"},
                   {"paystackSecretKey", kSecret}});
    ASSERT_EQ(a.status, 200) << a.body;
  }
  std::string InvoicePath() const { return "/invoices/" + invoice_["id"].get<std::string>(); }
  json Invoice() const { return Call("GET", InvoicePath()).data(); }
  // The default number is written with spaces on purpose: the server has to accept it and store it
  // as 0241234567, which a later test checks.
  HttpAnswer Momo(int64_t amount, const std::string& phone = "024 123 4567") const {
    return Call("POST", "/paystack/momo/initiate",
                {{"invoiceId", invoice_["id"]},
                 {"amountPesewas", amount},
                 {"customerPhone", phone},
                 {"accountId", account_}});
  }
  // The fake gateway's record of a transaction (its notification and how often it was sent).
  json AtGateway(const std::string& reference) const {
    return SendHttp(fake_->port(), "GET", "/__fake/transactions/" + reference).json["data"];
  }
  // Waits until the gateway has sent its notification for the reference.
  json Notified(const std::string& reference) const {
    // Polls up to 200 times with 25 ms between tries, about five seconds plus the time of the
    // requests. On timeout the failure carries the gateway's log and the caller gets an empty
    // object.
    for (int i = 0; i < 200; ++i) {
      json t = AtGateway(reference);
      if (t.is_object() && t.value("notifications", 0) > 0) return t;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ADD_FAILURE() << "no notification for " << reference << "\n" << fake_->Log();
    return json::object();
  }
  // Posts straight to the webhook with no access token or company, as the gateway does, so the
  // signature is the only proof of origin. The body is passed as text because the signature covers
  // its exact bytes.
  HttpAnswer Notify(const std::string& body, const std::string& signature) const {
    return SendHttp(server().port(), "POST", "/api/v1/paystack/webhook",
                    {{"content-type", "application/json"}, {"x-paystack-signature", signature}},
                    body);
  }

  std::unique_ptr<FakeGatewayProcess> fake_;
  ServerProcess::Session owner_;
  std::string company_;
  json account_;
  // The invoice as it was when created. It is not refreshed after payments; Invoice() fetches the
  // current figures.
  json invoice_;
};

TEST_P(Gateway, SettingsKeepTheSecretOutOfEveryAnswer) {
  auto empty = Call("GET", "/paystack/config");
  ASSERT_EQ(empty.status, 200) << empty.body;
  // Compares the whole object, so a field added to the answer fails here until it is listed. A
  // company that has saved nothing gets these defaults and not an error.
  EXPECT_EQ(empty.data(), json({{"paystackEnabled", false},
                                {"hasPublicKey", false},
                                {"publicKeyPreview", nullptr},
                                {"hasSecretKey", false},
                                {"mobileMoneyNumber", nullptr},
                                {"mobileMoneyName", nullptr},
                                {"showMomoQrOnInvoice", false}}));
  Configure();
  // Keys left out are kept; the other fields are replaced.
  auto saved = Call("PUT", "/paystack/config",
                    {{"paystackEnabled", true},
                     {"mobileMoneyNumber", "0241234567"},
                     {"mobileMoneyName", "Kofi Traders"},
                     {"showMomoQrOnInvoice", true}});
  ASSERT_EQ(saved.status, 200) << saved.body;
  auto read = Call("GET", "/paystack/config");
  // The public key is shown as its first eight and last four characters: pk_test_abcdefghijklmnop
  // becomes pk_test_...mnop. Both keys were left out of the second PUT, so their flags still being
  // true shows that they were kept.
  EXPECT_EQ(read.data(), json({{"paystackEnabled", true},
                               {"hasPublicKey", true},
                               {"publicKeyPreview", "pk_test_...mnop"},
                               {"hasSecretKey", true},
                               {"mobileMoneyNumber", "0241234567"},
                               {"mobileMoneyName", "Kofi Traders"},
                               {"showMomoQrOnInvoice", true}}));
  // Searches the raw answer text, so the key would be found in whichever field it appeared.
  EXPECT_EQ(read.body.find("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(server().Log().find("0123456789abcdef"), std::string::npos) << "never logged";
  // Reads the settings directly from the store, since no answer of the server shows the form in
  // which the key is kept.
  auto store = OpenSameStore();
  auto stored = store->FindGatewaySettings(company_);
  ASSERT_TRUE(stored.ok() && stored->has_value());
  EXPECT_EQ((*stored)->sealed_secret_key->find("0123456789abcdef"), std::string::npos)
      << "stored sealed";
  EXPECT_EQ(Call("PUT", "/paystack/config", {{"mobileMoneyNumber", "12345"}}).status, 400);
  EXPECT_EQ(Call("PUT", "/paystack/config", {{"paystackSecretKey", "sk with spaces"}}).status, 400);
}

TEST_P(Gateway, ConfirmedMobileMoneyPaysOnceHoweverOftenItIsNotified) {
  Configure();
  // Taken before any payment. The test pays 4000 and then balance - 4000, so the two requests
  // together bring the balance to exactly 0.
  const int64_t balance = invoice_["balancePesewas"].get<int64_t>();
  auto started = Momo(4000);
  ASSERT_EQ(started.status, 200) << started.body;
  EXPECT_FALSE(started.data()["displayStatus"].get<std::string>().empty());
  const std::string reference = started.data()["reference"];

  auto pending = Call("GET", "/paystack/transactions/invoice/" + invoice_["id"].get<std::string>());
  ASSERT_EQ(pending.status, 200) << pending.body;
  ASSERT_EQ(pending.data().size(), 1u);
  EXPECT_EQ(pending.data()[0]["provider"], "mtn");
  EXPECT_EQ(pending.data()[0]["customerPhone"], "0241234567");
  EXPECT_EQ(pending.data()[0]["amountPesewas"], 4000);

  // The invoice is read once straight after this wait, with no further polling, so the payment
  // must already be recorded when the gateway counts its notification as sent.
  const json sent = Notified(reference);
  json doc = Invoice();
  EXPECT_EQ(doc["status"], "PartiallyPaid");
  EXPECT_EQ(doc["balancePesewas"], balance - 4000);
  ASSERT_EQ(doc["payments"].size(), 1u);
  EXPECT_EQ(doc["payments"][0]["referenceNumber"], reference);
  EXPECT_EQ(doc["payments"][0]["paymentMethod"], "MobileMoney");

  // The same notification again, from the gateway and copied by anyone: nothing more is paid.
  EXPECT_EQ(SendHttp(fake_->port(), "POST", "/__fake/resend/" + reference).json["serviceStatus"],
            200);
  const std::string body = sent["notification"];
  // A replay with a valid signature is answered 200 like the first delivery; what shows that it
  // had no effect is the payment count staying at 1.
  EXPECT_EQ(Notify(body, payments::NotificationSignature(kSecret, body)).status, 200);
  EXPECT_EQ(Invoice()["payments"].size(), 1u);
  auto listed = Call("GET", "/paystack/transactions/invoice/" + invoice_["id"].get<std::string>());
  EXPECT_EQ(listed.data()[0]["status"], "Success");

  // Devices pull the payment and the document's new figures.
  auto pulled = Call("POST", "/sync/pull", {{"deviceId", "device-b"}, {"sinceVersion", 0}});
  int payments_pulled = 0;
  for (const auto& c : pulled.data()["changes"]) {
    if (c["entityType"] == "payment") ++payments_pulled;
    if (c["entityType"] == "invoice") {
      EXPECT_EQ(c["payload"]["status"], "PartiallyPaid");
    }
  }
  // Counted after three deliveries of the same notification and before the second payment is
  // started, so exactly one payment may reach a device.
  EXPECT_EQ(payments_pulled, 1);

  // The rest of the balance makes it "Paid".
  auto rest = Momo(balance - 4000, "+233 20 123 4567");
  ASSERT_EQ(rest.status, 200) << rest.body;
  Notified(rest.data()["reference"]);
  doc = Invoice();
  EXPECT_EQ(doc["status"], "Paid");
  EXPECT_EQ(doc["balancePesewas"], 0);
  EXPECT_EQ(doc["payments"].size(), 2u);
}

TEST_P(Gateway, ForgedOrUnknownNotificationsRecordNothing) {
  Configure();
  auto started = Momo(3000);
  ASSERT_EQ(started.status, 200) << started.body;
  const std::string reference = started.data()["reference"];
  // Names a real pending transaction with its true amount, so nothing in the content gives the
  // forgery away and the refusal has to come from the signature.
  const json forged = {
      {"event", "charge.success"},
      {"data",
       {{"reference", reference}, {"status", "success"}, {"amount", 3000}, {"currency", "GHS"}}}};
  const std::string body = forged.dump();
  struct Case {
    std::string what;
    std::string body;
    std::string signature;
    int status;
  };
  // The altered body only gains a trailing space: it is still the same JSON, but the signature was
  // made over other bytes, so it gets 401. The broken body gets 400 although its signature is
  // wrong too, which shows that unreadable JSON is reported ahead of a bad signature.
  for (const Case& c : {
           Case{"no signature", body, "", 401},
           Case{"another key", body, payments::NotificationSignature("sk_test_other", body), 401},
           Case{"altered body", body + " ", payments::NotificationSignature(kSecret, body), 401},
           Case{"unknown reference",
                json{{"event", "charge.success"}, {"data", {{"reference", "lumeno-nope"}}}}.dump(),
                payments::NotificationSignature(kSecret, body), 401},
           Case{"not JSON", "{", "x", 400},
       }) {
    EXPECT_EQ(Notify(c.body, c.signature).status, c.status) << c.what;
  }
  // Has to come before the wait below, while the gateway's own notification is still due. The
  // single payment afterwards shows that the forgeries did not stop the real one from being
  // recorded.
  EXPECT_EQ(Invoice()["payments"].size(), 0u) << "nothing recorded before the gateway confirms";
  Notified(reference);
  EXPECT_EQ(Invoice()["payments"].size(), 1u);
}

TEST_P(Gateway, RequestsAreCheckedBeforeTheGatewayIsAsked) {
  EXPECT_EQ(Momo(1000).status, 400) << "online payments not enabled";
  Configure();
  const int64_t balance = invoice_["balancePesewas"].get<int64_t>();
  struct Case {
    int64_t amount;
    std::string phone;
    int status;
    std::string message;
  };
  // One pesewa above the balance is already too much. 0301234567 has the full ten digits and is
  // still refused, so the length of a number is not enough; 02412345 is too short.
  for (const Case& c : {Case{0, "0241234567", 400, "Enter a valid amount"},
                        Case{balance + 1, "0241234567", 400, "Amount exceeds outstanding balance"},
                        Case{1000, "", 400, "Enter customer phone number"},
                        Case{1000, "0301234567", 400, "Enter a valid Ghana Mobile Money number"},
                        Case{1000, "02412345", 400, "Enter a valid Ghana Mobile Money number"}}) {
    auto a = Momo(c.amount, c.phone);
    EXPECT_EQ(a.status, c.status) << c.phone << " " << c.amount;
    if (a.json.is_object()) {
      EXPECT_EQ(a.json["errors"][0]["message"], c.message);
    }
  }
  auto card = Call("POST", "/paystack/card/initiate",
                   {{"invoiceId", invoice_["id"]},
                    {"amountPesewas", 1000},
                    {"customerEmail", "not-an-address"}});
  EXPECT_EQ(card.status, 400);
  // A declined prompt is a failed transaction, and pays nothing.
  auto declined = Momo(1000, "0240000000");
  ASSERT_EQ(declined.status, 200) << declined.body;
  Notified(declined.data()["reference"]);
  auto listed = Call("GET", "/paystack/transactions/invoice/" + invoice_["id"].get<std::string>());
  EXPECT_EQ(listed.data()[0]["status"], "Failed");
  EXPECT_EQ(Invoice()["payments"].size(), 0u);
  // A void invoice takes no requests.
  ASSERT_EQ(Call("POST", InvoicePath() + "/void").status, 200);
  // The same request was valid input before the void, so the answer is 409 for the state of the
  // invoice and not 400. The void comes last because the earlier cases need an invoice that can
  // still be paid.
  EXPECT_EQ(Momo(1000).status, 409);
}

TEST_P(Gateway, CardLinksArePaidWhenTheCustomerPays) {
  Configure();
  auto started = Call("POST", "/paystack/card/initiate",
                      {{"invoiceId", invoice_["id"]},
                       {"amountPesewas", 2500},
                       {"customerEmail", "ama@example.com"}});
  ASSERT_EQ(started.status, 200) << started.body;
  // rfind with position 0 can match only at the start, so this checks that the link begins with
  // https.
  EXPECT_EQ(started.data()["authorizationUrl"].get<std::string>().rfind("https://", 0), 0u);
  const std::string reference = started.data()["reference"];
  // The status query finds it paid even if the notification is lost.
  SendHttp(fake_->port(), "POST", "/__fake/config", {}, json{{"notifyUrl", ""}}.dump());
  SendHttp(fake_->port(), "POST", "/__fake/pay/" + reference);
  // This query is what makes the server learn of the payment, so the invoice must be read after
  // it. Notified is not used here, as no notification is to be expected.
  auto listed = Call("GET", "/paystack/transactions/invoice/" + invoice_["id"].get<std::string>());
  ASSERT_EQ(listed.status, 200) << listed.body;
  EXPECT_EQ(listed.data()[0]["provider"], "card");
  EXPECT_EQ(listed.data()[0]["status"], "Success");
  json doc = Invoice();
  ASSERT_EQ(doc["payments"].size(), 1u);
  EXPECT_EQ(doc["payments"][0]["paymentMethod"], "Card");
  // The card request named no account, unlike Momo, so the server had to choose one itself.
  EXPECT_EQ(doc["payments"][0]["accountId"], account_) << "the only account";
}

TEST_P(Gateway, MembersWithoutTheRightsAreRefused) {
  Configure();
  // A salesperson records payments but does not edit company settings.
  auto invited =
      Call("POST", "/team/invite", {{"phoneNumber", "0551234567"}, {"role", "Salesperson"}});
  ASSERT_EQ(invited.status, 201) << invited.body;
  const auto clerk = server().SignIn("0551234567");
  auto as_clerk = [&](const std::string& method, const std::string& path, json body = nullptr) {
    return server().Call(method, path, std::move(body), clerk.access_token, company_);
  };
  EXPECT_EQ(as_clerk("PUT", "/paystack/config", {{"paystackEnabled", false}}).status, 403);
  // Read back as the owner: the setting is still on, so the refused change wrote nothing.
  EXPECT_EQ(Call("GET", "/paystack/config").data()["paystackEnabled"], true);
  // Another company's member sees nothing of this one.
  const auto stranger = server().SignIn("0271234567");
  const std::string other = server().CreateCompany(stranger, "Other");
  // The stranger is a valid member of the company named in the request, so the call gets past the
  // membership check. The invoice belongs to another company and is answered as not found, which
  // does not reveal that it exists.
  auto peek =
      server().Call("GET", "/paystack/transactions/invoice/" + invoice_["id"].get<std::string>(),
                    nullptr, stranger.access_token, other);
  EXPECT_EQ(peek.status, 404);
  EXPECT_EQ(server().Call("GET", "/paystack/config", nullptr, "", company_).status, 401);
}

// TEST_P only defines the tests; GoogleTest runs them once the suite is instantiated with its
// parameters, so this line is needed for any of them to run.
LUMENO_ON_BOTH_ENGINES(Gateway);

}  // namespace
}  // namespace lumeno::testing
