// Exchange rates, the currency gain/loss report, withholding tax and the revenue authority's tools
// against the real server: the figures of hand-worked periods, the checks and who may do what.

#include <thread>

#include "domain/records.h"
#include "http/http_fixture.h"
#include "http/server.h"

namespace lumeno::testing {
namespace {

using nlohmann::json;

// One fixed time for the pushed records, so that their timestamps do not depend on the clock of
// the machine.
constexpr const char* kAt = "2026-03-01T09:00:00.000Z";

// One entry for the changes list of a push. The operation is fixed to create; a delete has to be
// written out by hand, as the VAT return test does.
json Change(const std::string& type, const std::string& id, json payload) {
  return {{"entityType", type},
          {"entityId", id},
          {"operation", "create"},
          {"payload", std::move(payload)},
          {"clientTimestamp", kAt}};
}

// A document as a device pushes it, with its stored levy sums on one line.
json Document(const std::string& id, const std::string& type, const std::string& status,
              const std::string& date, int64_t net, int64_t vat, int64_t nhil) {
  // GETFund is given the same amount as NHIL, hence the factor two. For net 1,000,000, VAT 150,000
  // and NHIL 25,000 the total is 1,200,000 pesewas.
  const int64_t total = net + vat + 2 * nhil;
  // The single line carries the same sums as the document head, so both ways of adding up agree.
  // Its id is derived from the document's and stays unique as long as document ids are.
  json line = {{"id", id + "-l1"},
               {"description", "Goods"},
               {"quantity", 1},
               {"unitPricePesewas", net},
               {"vatPesewas", vat},
               {"nhilPesewas", nhil},
               {"getfundPesewas", nhil},
               {"totalPesewas", total},
               {"createdAt", kAt},
               {"updatedAt", kAt},
               {"taxRate", vat == 0 ? "Exempt" : "Standard"}};
  // The invoice number equals the id, which lets a report entry be matched to the document a test
  // pushed. The balance starts at the full total; payments are pushed as records of their own.
  return {{"id", id},
          {"documentType", type},
          {"invoiceNumber", id},
          {"partyId", "party-1"},
          {"invoiceDate", date},
          {"subtotalPesewas", net},
          {"vatRateUsed", 15},
          {"nhilRateUsed", 2.5},
          {"getfundRateUsed", 2.5},
          {"covidLevyRateUsed", 0},
          {"vatPesewas", vat},
          {"nhilPesewas", nhil},
          {"getfundPesewas", nhil},
          {"totalPesewas", total},
          {"balancePesewas", total},
          {"status", status},
          {"createdByUserId", ""},
          {"createdAt", kAt},
          {"updatedAt", kAt},
          {"lineItems", json::array({line})}};
}

// A sent document in dollars without levies, so its total equals its net amount. foreign is in
// cents and rate is cedis per dollar, which gives pesewas directly: 10,000 cents at 15.5 are
// 155,000 pesewas.
json ForeignDocument(const std::string& id, const std::string& type, int64_t foreign, double rate) {
  // The cast cuts off fractions. The rates used here, such as 15.5 and 16.25, are exact in binary
  // and give whole pesewas; a rate like 15.1 could land just below the intended figure.
  const auto pesewas = static_cast<int64_t>(static_cast<double>(foreign) * rate);
  json d = Document(id, type, "Sent", "2026-03-02", pesewas, 0, 0);
  d["currencyCode"] = "USD";
  d["exchangeRate"] = rate;
  d["foreignSubtotalMinorUnits"] = foreign;
  d["foreignTotalMinorUnits"] = foreign;
  d["foreignBalanceMinorUnits"] = foreign;
  return d;
}

// The payment carries its own rate, which may differ from that of the document it settles; this
// difference is what the gain/loss report measures. The home amount is worked out at the payment's
// rate: 5,000 cents at 16.0 are 80,000 pesewas.
json ForeignPayment(const std::string& id, const std::string& document, const std::string& dir,
                    int64_t foreign, double rate, const std::string& date) {
  return {{"id", id},
          {"direction", dir},
          {"partyId", "party-1"},
          {"invoiceId", document},
          {"accountId", "account-1"},
          {"amountPesewas", static_cast<int64_t>(static_cast<double>(foreign) * rate)},
          {"paymentDate", date},
          {"paymentMethod", "BankTransfer"},
          {"createdByUserId", ""},
          {"currencyCode", "USD"},
          {"exchangeRate", rate},
          {"foreignAmountMinorUnits", foreign},
          {"createdAt", kAt},
          {"updatedAt", kAt}};
}

// Signs in an owner, creates a company and pushes party-1, the party that the documents, payments
// and certificates below refer to by that fixed id.
class TaxTools : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    if (IsSkipped()) return;
    owner_ = server().SignIn("0241234567");
    company_ = server().CreateCompany(owner_, "Kofi Traders");
    Push({Change("party", "party-1",
                 {{"id", "party-1"},
                  {"name", "Ama Serwaa"},
                  {"type", "Customer"},
                  {"createdAt", kAt},
                  {"updatedAt", kAt}})});
  }
  // An empty token means the owner, so this helper cannot send a request without credentials. Pass
  // the result of Member to act as someone else in the same company.
  HttpAnswer Call(const std::string& method, const std::string& path, const json& body = nullptr,
                  const std::string& token = "") {
    return server().Call(method, path, body, token.empty() ? owner_.access_token : token, company_);
  }
  // Changes are sent in the order given, so a test puts an invoice before the payment that refers
  // to it. A failed ASSERT leaves only this function: the failure is recorded, but the calling
  // test carries on.
  void Push(const std::vector<json>& changes) {
    auto a = Call("POST", "/sync/push", {{"deviceId", "d"}, {"changes", json(changes)}});
    ASSERT_EQ(a.status, 200) << a.body;
    // A push can answer 200 and still list changes it did not take, so the status alone does not
    // prove that the records were stored.
    ASSERT_EQ(a.data()["rejected"], json::array()) << a.body;
  }
  // A member of the company with `role`.
  std::string Member(const std::string& phone, domain::Role role) {
    // The membership goes straight into the store under the user id from the sign-in. EXPECT is
    // used because ASSERT needs a function that returns void, and this one returns the token.
    const auto who = server().SignIn(phone);
    domain::Membership m{company_,     "",           who.user_id, role,
                         std::nullopt, std::nullopt, true,        FromMillis(1)};
    EXPECT_TRUE(OpenSameStore()->AddMember(m).ok());
    return who.access_token;
  }

  ServerProcess::Session owner_;
  std::string company_;
};

TEST_P(TaxTools, ExchangeRatesAreSetListedAndLookedUp) {
  // The lookup the tests repeat; it runs as the owner and takes the query text as is.
  auto effective = [&](const std::string& q) {
    return Call("GET", "/exchange-rates/effective?" + q);
  };
  EXPECT_TRUE(effective("fromCurrencyCode=USD&toCurrencyCode=GHS").data().is_null())
      << "no rate yet is an answer without a rate";

  // The blanks around the source show that it is trimmed. The requests after this one leave
  // toCurrencyCode out, and the rates they set are still found under GHS.
  auto set = Call("POST", "/exchange-rates",
                  {{"fromCurrencyCode", "USD"},
                   {"toCurrencyCode", "GHS"},
                   {"rate", 15.25},
                   {"effectiveDate", "2026-01-05"},
                   {"source", " Bank of Ghana "}});
  ASSERT_EQ(set.status, 201) << set.body;
  EXPECT_EQ(set.data()["source"], "Bank of Ghana");
  // The same day again replaces that day's rate; a later one and a future one are kept beside it.
  ASSERT_EQ(Call("POST", "/exchange-rates",
                 {{"fromCurrencyCode", "USD"}, {"rate", 15.5}, {"effectiveDate", "2026-01-05"}})
                .status,
            201);
  ASSERT_EQ(Call("POST", "/exchange-rates",
                 {{"fromCurrencyCode", "USD"}, {"rate", 14.9}, {"effectiveDate", "2025-12-01"}})
                .status,
            201);
  ASSERT_EQ(Call("POST", "/exchange-rates",
                 {{"fromCurrencyCode", "USD"}, {"rate", 99}, {"effectiveDate", "2999-01-01"}})
                .status,
            201);
  auto list = Call("GET", "/exchange-rates");
  ASSERT_EQ(list.status, 200) << list.body;
  // Four requests but three rows, as two of them share a day. Index 1 is the middle date whichever
  // way the list is sorted, and its source is null: the second request replaced the whole row, not
  // just the rate.
  ASSERT_EQ(list.data().size(), 3u);
  EXPECT_EQ(list.data()[1]["rate"], 15.5);
  EXPECT_TRUE(list.data()[1]["source"].is_null());

  auto now = effective("fromCurrencyCode=USD&toCurrencyCode=GHS");
  ASSERT_EQ(now.status, 200) << now.body;
  // This rests on the clock: today must be on or after 2026-01-05 and before 2999. The rate of
  // 14.9 from December is also in the past but older, so it loses to 15.5.
  EXPECT_EQ(now.data()["rate"], 15.5) << "the latest on or before today, not the future one";
  EXPECT_EQ(now.data()["effectiveDate"], "2026-01-05");
  EXPECT_TRUE(effective("fromCurrencyCode=EUR&toCurrencyCode=GHS").data().is_null());
  EXPECT_EQ(effective("fromCurrencyCode=GHS&toCurrencyCode=GHS").status, 400);
  // Unlike setting a rate, the lookup has no default for the target currency; leaving it out is an
  // error.
  EXPECT_EQ(effective("fromCurrencyCode=USD").status, 400);

  // In turn: home currency against itself through the default target, a zero rate, a negative one,
  // a number sent as text, a missing date, and a target other than the home currency.
  for (const json& bad :
       {json{{"fromCurrencyCode", "GHS"}, {"rate", 1}, {"effectiveDate", "2026-01-01"}},
        json{{"fromCurrencyCode", "USD"}, {"rate", 0}, {"effectiveDate", "2026-01-01"}},
        json{{"fromCurrencyCode", "USD"}, {"rate", -3}, {"effectiveDate", "2026-01-01"}},
        json{{"fromCurrencyCode", "USD"}, {"rate", "15"}, {"effectiveDate", "2026-01-01"}},
        json{{"fromCurrencyCode", "USD"}, {"rate", 15}},
        json{{"fromCurrencyCode", "USD"},
             {"toCurrencyCode", "EUR"},
             {"rate", 15},
             {"effectiveDate", "2026-01-01"}}}) {
    auto refused = Call("POST", "/exchange-rates", bad);
    EXPECT_EQ(refused.status, 400) << bad.dump();
    EXPECT_EQ(refused.error_code(), "VALIDATION_ERROR");
  }
  EXPECT_EQ(Call("GET", "/exchange-rates").data().size(), 3u) << "nothing stored by a refusal";

  // A salesperson's editor may ask the rate but not set or list them.
  const std::string sales = Member("0551234567", domain::Role::kSalesperson);
  EXPECT_EQ(Call("GET", "/exchange-rates/effective?fromCurrencyCode=USD&toCurrencyCode=GHS",
                 nullptr, sales)
                .data()["rate"],
            15.5);
  EXPECT_EQ(Call("GET", "/exchange-rates", nullptr, sales).status, 403);
  EXPECT_EQ(Call("POST", "/exchange-rates",
                 {{"fromCurrencyCode", "USD"}, {"rate", 1}, {"effectiveDate", "2026-01-01"}}, sales)
                .status,
            403);
}

// March 2026 by hand: sales VAT 1,500 + 3,000, a credit note of 450, a purchase bill of 1,200;
// a draft, a void bill, an estimate and an April invoice do not count.
TEST_P(TaxTools, TheVatReturnAddsUpTheMonthsDocuments) {
  // The documents sit on the edges of the range: s2 is dated on the last day of March and counts,
  // a1 on the first of April and does not. The payment of 2,400,000 equals the total of s2, which
  // is 2,000,000 + 300,000 + 2 * 50,000.
  Push({Change("invoice", "s1",
               Document("s1", "SaleInvoice", "Sent", "2026-03-05", 1000000, 150000, 25000)),
        Change("invoice", "s2",
               Document("s2", "SaleInvoice", "Sent", "2026-03-31", 2000000, 300000, 50000)),
        // Paid in full: a paid invoice counts like any other.
        Change("payment", "s2-pay",
               {{"direction", "In"},
                {"partyId", "party-1"},
                {"invoiceId", "s2"},
                {"accountId", "account-1"},
                {"amountPesewas", 2400000},
                {"paymentDate", "2026-03-31"},
                {"paymentMethod", "Cash"},
                {"createdByUserId", ""}}),
        Change("invoice", "c1",
               Document("c1", "CreditNote", "Sent", "2026-03-25", 300000, 45000, 7500)),
        Change("invoice", "p1",
               Document("p1", "PurchaseBill", "Sent", "2026-03-10", 800000, 120000, 20000)),
        Change("invoice", "d1",
               Document("d1", "SaleInvoice", "Draft", "2026-03-06", 666000, 99900, 16650)),
        Change("invoice", "v1",
               Document("v1", "PurchaseBill", "Void", "2026-03-07", 3000000, 450000, 75000)),
        Change("invoice", "e1",
               Document("e1", "Estimate", "Sent", "2026-03-08", 400000, 60000, 10000)),
        Change("invoice", "a1",
               Document("a1", "SaleInvoice", "Sent", "2026-04-01", 518000, 77700, 12950))});
  auto march = Call("GET", "/gra/vat-return?startDate=2026-03-01&endDate=2026-03-31");
  ASSERT_EQ(march.status, 200) << march.body;
  // Output VAT is 150,000 + 300,000 - 45,000 = 405,000; less the input VAT of 120,000 that leaves
  // 285,000. NHIL is 25,000 + 50,000 - 7,500 = 67,500: the credit note lowers it, but the 20,000
  // on the purchase bill are not taken off. GETFund follows the same sum.
  EXPECT_EQ(march.data(), (json{{"periodStart", "2026-03-01"},
                                {"periodEnd", "2026-03-31"},
                                {"outputVatPesewas", 405000},
                                {"inputVatPesewas", 120000},
                                {"netVatPesewas", 285000},
                                {"nhilPesewas", 67500},
                                {"getfundPesewas", 67500},
                                {"covidLevyPesewas", 0}}));

  // A deleted document leaves the return.
  auto gone = Call("POST", "/sync/push",
                   {{"deviceId", "d"},
                    {"changes", json::array({{{"entityType", "invoice"},
                                              {"entityId", "c1"},
                                              {"operation", "delete"},
                                              {"payload", json::object()},
                                              {"clientTimestamp", kAt}}})}});
  // With the credit note gone its 45,000 are no longer subtracted, so output VAT rises from
  // 405,000 to 450,000.
  ASSERT_EQ(gone.status, 200) << gone.body;
  EXPECT_EQ(Call("GET", "/gra/vat-return?startDate=2026-03-01&endDate=2026-03-31")
                .data()["outputVatPesewas"],
            450000);

  // Both dates are required, and a range that ends before it starts is refused instead of giving
  // an empty return.
  EXPECT_EQ(Call("GET", "/gra/vat-return?startDate=2026-03-01").status, 400);
  EXPECT_EQ(Call("GET", "/gra/vat-return?startDate=2026-04-01&endDate=2026-03-01").status, 400);
  // Even a manager may not see the return. The request is the one that worked for the owner, so
  // only the role differs.
  const std::string manager = Member("0201234567", domain::Role::kManager);
  EXPECT_EQ(Call("GET", "/gra/vat-return?startDate=2026-03-01&endDate=2026-03-31", nullptr, manager)
                .status,
            403);
}

// A $50.00 receipt at 16.00 on an invoice at 15.50 gains 25.00 cedis; a $10.00 payment at 16.25
// on a bill at 15.50 loses 7.50; a home-currency payment and one outside the dates do not count.
TEST_P(TaxTools, TheGainLossReportFollowsForeignPayments) {
  // Both documents are paid in part: 5,000 of 10,000 cents and 1,000 of 2,000. The report goes by
  // the amount of each payment, not by the document's total. pay-late is at yet another rate, so
  // counting it by mistake would change the sums.
  Push(
      {Change("invoice", "inv", ForeignDocument("inv", "SaleInvoice", 10000, 15.5)),
       Change("invoice", "bill", ForeignDocument("bill", "PurchaseBill", 2000, 15.5)),
       Change("invoice", "home", Document("home", "SaleInvoice", "Sent", "2026-03-02", 1000, 0, 0)),
       Change("payment", "pay-in", ForeignPayment("pay-in", "inv", "In", 5000, 16.0, "2026-03-15")),
       Change("payment", "pay-out",
              ForeignPayment("pay-out", "bill", "Out", 1000, 16.25, "2026-03-10")),
       Change("payment", "pay-late",
              ForeignPayment("pay-late", "inv", "In", 1000, 17.0, "2026-05-01"))});
  // Built as a foreign payment and then stripped of its three currency fields, which leaves a
  // plain one in cedis. The rate of 1 makes the amount 500 pesewas.
  json home = ForeignPayment("pay-home", "home", "In", 500, 1, "2026-03-12");
  home.erase("currencyCode");
  home.erase("exchangeRate");
  home.erase("foreignAmountMinorUnits");
  Push({Change("payment", "pay-home", home)});

  auto report = Call("GET", "/reports/currency-gain-loss?fromDate=2026-03-01&toDate=2026-03-31");
  ASSERT_EQ(report.status, 200) << report.body;
  const json& r = report.data();
  ASSERT_EQ(r["entries"].size(), 2u) << report.body;
  // Entries are sorted by payment date: the bill's payment of 10 March stands before the receipt
  // of 15 March, although it was pushed after it.
  EXPECT_EQ(r["entries"][0]["invoiceNumber"], "bill");
  // Money going out at a higher rate is a loss, so the sign is turned round: 1,000 * (15.5 -
  // 16.25) = -750. For the receipt it is 5,000 * (16.0 - 15.5) = 2,500.
  EXPECT_EQ(r["entries"][0]["gainLossPesewas"], -750);
  EXPECT_EQ(r["entries"][1]["date"], "2026-03-15");
  EXPECT_EQ(r["entries"][1]["partyName"], "Ama Serwaa");
  EXPECT_EQ(r["entries"][1]["currencyCode"], "USD");
  EXPECT_EQ(r["entries"][1]["foreignAmountMinorUnits"], 5000);
  EXPECT_EQ(r["entries"][1]["invoiceRate"], 15.5);
  EXPECT_EQ(r["entries"][1]["paymentRate"], 16.0);
  EXPECT_EQ(r["entries"][1]["gainLossPesewas"], 2500);
  EXPECT_EQ(r["totalGainPesewas"], 2500);
  // The loss total is given as a positive figure, while the entry itself is negative. The net is
  // 2,500 - 750 = 1,750.
  EXPECT_EQ(r["totalLossPesewas"], 750);
  EXPECT_EQ(r["netGainLossPesewas"], 1750);
  EXPECT_EQ(Call("GET", "/reports/currency-gain-loss?fromDate=2026-03-01").status, 400);
}

TEST_P(TaxTools, WithholdingRulesCertificatesAndTheReport) {
  // A rule can be tied to an expense category or to a party. This one names a category, so its
  // partyId comes back as null.
  auto rule =
      Call("POST", "/withholding-tax/configurations",
           {{"expenseCategoryName", "Rent"}, {"ratePercent", 8}, {"effectiveFrom", "2026-01-01"}});
  ASSERT_EQ(rule.status, 201) << rule.body;
  EXPECT_TRUE(rule.data()["partyId"].is_null());
  EXPECT_EQ(rule.data()["isActive"], true);
  auto for_party =
      Call("POST", "/withholding-tax/configurations",
           {{"partyId", "party-1"}, {"ratePercent", 7.5}, {"effectiveFrom", "2026-02-01"}});
  ASSERT_EQ(for_party.status, 201) << for_party.body;
  // The request held just the party's id; the server adds the name from the party pushed in SetUp.
  EXPECT_EQ(for_party.data()["partyName"], "Ama Serwaa");
  EXPECT_EQ(for_party.data()["ratePercent"], 7.5);
  // An unknown party is refused, and so is a rule with nothing but a rate. The count of two below
  // shows that neither was stored.
  EXPECT_EQ(Call("POST", "/withholding-tax/configurations",
                 {{"partyId", "nobody"}, {"ratePercent", 5}, {"effectiveFrom", "2026-02-01"}})
                .status,
            400);
  EXPECT_EQ(Call("POST", "/withholding-tax/configurations", {{"ratePercent", 5}}).status, 400);
  EXPECT_EQ(Call("GET", "/withholding-tax/configurations").data().size(), 2u);
  const std::string id = rule.data()["id"];
  EXPECT_EQ(Call("DELETE", "/withholding-tax/configurations/" + id).status, 200);
  // A deleted rule is gone for the caller: deleting it again finds nothing, and the list drops to
  // one. Tax rates behave differently, as they stay listed as inactive.
  EXPECT_EQ(Call("DELETE", "/withholding-tax/configurations/" + id).status, 404);
  EXPECT_EQ(Call("GET", "/withholding-tax/configurations").data().size(), 1u);

  // GHS 1,000.50 at 5 % withholds 50.03 (50.025 rounded up), whatever the client thought.
  auto issued = Call("POST", "/withholding-tax/certificates",
                     {{"partyId", "party-1"},
                      {"grossAmountPesewas", 100050},
                      {"whtRatePercent", 5},
                      {"whtAmountPesewas", 1},
                      {"taxPeriod", "2026-02"},
                      {"issuedDate", "2026-03-01"}});
  ASSERT_EQ(issued.status, 201) << issued.body;
  // The amount sent was 1 and is ignored. 100,050 pesewas at 5 % are 5,002.5, and the half goes up
  // to 5,003.
  EXPECT_EQ(issued.data()["whtAmountPesewas"], 5003);
  EXPECT_EQ(issued.data()["certificateNumber"], "WHT-0001");
  EXPECT_EQ(issued.data()["status"], "Issued");
  EXPECT_EQ(issued.data()["partyName"], "Ama Serwaa");
  // Issued without an amount at all: 200,000 at 7.5 % withholds 15,000. The issue date lies in the
  // month after the tax period, which matters for the report below.
  auto second = Call("POST", "/withholding-tax/certificates",
                     {{"partyId", "party-1"},
                      {"grossAmountPesewas", 200000},
                      {"whtRatePercent", 7.5},
                      {"taxPeriod", "2026-03"},
                      {"issuedDate", "2026-04-01"}});
  ASSERT_EQ(second.status, 201) << second.body;
  EXPECT_EQ(second.data()["certificateNumber"], "WHT-0002");
  // Three refusals: an unknown party, an amount with a fraction of a pesewa, and a tax period
  // whose month lacks its leading zero.
  for (const json& bad : {json{{"partyId", "nobody"},
                               {"grossAmountPesewas", 100},
                               {"whtRatePercent", 5},
                               {"taxPeriod", "2026-02"},
                               {"issuedDate", "2026-03-01"}},
                          json{{"partyId", "party-1"},
                               {"grossAmountPesewas", 100.5},
                               {"whtRatePercent", 5},
                               {"taxPeriod", "2026-02"},
                               {"issuedDate", "2026-03-01"}},
                          json{{"partyId", "party-1"},
                               {"grossAmountPesewas", 100},
                               {"whtRatePercent", 5},
                               {"taxPeriod", "2026-2"},
                               {"issuedDate", "2026-03-01"}}}) {
    EXPECT_EQ(Call("POST", "/withholding-tax/certificates", bad).status, 400) << bad.dump();
  }
  auto certificates = Call("GET", "/withholding-tax/certificates");
  // The refused requests left no certificates behind, and the newest stands first.
  ASSERT_EQ(certificates.data().size(), 2u);
  EXPECT_EQ(certificates.data()[0]["certificateNumber"], "WHT-0002");

  auto report = Call("GET", "/withholding-tax/report?fromDate=2026-02-01&toDate=2026-03-31");
  ASSERT_EQ(report.status, 200) << report.body;
  // 100,050 + 200,000 gross and 5,003 + 15,000 withheld. The second certificate was issued in
  // April, after toDate, and still counts: the range selects by tax period, not by issue date.
  EXPECT_EQ(report.data()["totalGrossAmountPesewas"], 300050);
  EXPECT_EQ(report.data()["totalWhtAmountPesewas"], 20003);
  EXPECT_EQ(report.data()["certificateCount"], 2);
  ASSERT_EQ(report.data()["periods"].size(), 2u);
  // Periods run from the earliest on, unlike the list of certificates.
  EXPECT_EQ(report.data()["periods"][0]["taxPeriod"], "2026-02");
  // With March alone the certificate for February drops out, although it was issued on the first
  // of March.
  EXPECT_EQ(Call("GET", "/withholding-tax/report?fromDate=2026-03-01&toDate=2026-03-31")
                .data()["certificateCount"],
            1);

  const std::string manager = Member("0201234567", domain::Role::kManager);
  EXPECT_EQ(Call("GET", "/withholding-tax/certificates", nullptr, manager).status, 403);
}

// This fixture starts the server without the authority options, so the form of the number decides.
// Surrounding blanks are removed and letters are raised before the check, and the answer shows the
// number in that tidied form, without business details.
TEST_P(TaxTools, TinsWithoutAnAuthorityAreCheckedByForm) {
  auto valid = Call("POST", "/gra/validate-tin", {{"tin", " c0001234567 "}});
  ASSERT_EQ(valid.status, 200) << valid.body;
  EXPECT_EQ(valid.data(), (json{{"tin", "C0001234567"}, {"isValid", true}}));
  auto invalid = Call("POST", "/gra/validate-tin", {{"tin", "1234"}});
  // A malformed number is a normal answer with isValid false. An error is kept for requests that
  // hold no number at all, whether blank or missing.
  ASSERT_EQ(invalid.status, 200);
  EXPECT_EQ(invalid.data()["isValid"], false);
  EXPECT_EQ(Call("POST", "/gra/validate-tin", {{"tin", "  "}}).status, 400);
  EXPECT_EQ(Call("POST", "/gra/validate-tin", json::object()).status, 400);
}

LUMENO_ON_BOTH_ENGINES(TaxTools);

// A revenue authority on loopback that knows one taxpayer and checks the key it was given.
class FakeAuthority {
 public:
  // Port 0 lets the system choose a free port, so runs side by side do not collide. Listen comes
  // before the thread starts, so the port is bound once the constructor is done and url() can be
  // used at once.
  FakeAuthority() {
    http::ServerOptions o;
    o.address = "127.0.0.1";
    o.port = 0;
    o.threads = 1;
    server_ = std::make_unique<http::HttpServer>(o, [](http::Request& r) {
      http::Response res;
      // Without the right key no taxpayer is known. The test below can succeed only if the server
      // passes on the key from its command line as a bearer token.
      if (r.Header("authorization") != "Bearer test-key") {
        res.status = 401;
        return res;
      }
      // The match is exact, in capitals and with dashes, so a number typed in another style is
      // found only if the server brings it into this form before asking.
      const bool known = json::parse(r.body, nullptr, false).value("tin", "") == "GHA-123456789-0";
      res.body = known ? R"({"registered":true,"businessName":"Abena Exports",)"
                         R"("registrationDate":"2021-06-30"})"
                       : R"({"registered":false})";
      return res;
    });
    EXPECT_EQ(server_->Listen(), "");
    thread_ = std::thread([this] { server_->Run(false); });
  }
  ~FakeAuthority() {
    // Stop has to come before join, as join waits for Run to return. The join cannot be left out
    // either: destroying a thread that is still joinable ends the program.
    server_->Stop();
    thread_.join();
  }
  // Asks the server for the port it was really given, since the options hold just 0.
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }

 private:
  std::unique_ptr<http::HttpServer> server_;
  std::thread thread_;
};

class TaxAuthority : public HttpTest {
 protected:
  // authority_ is a member, so it is built with the fixture and already listening when SetUp runs.
  // It also outlives the test body, because it is destroyed with the fixture.
  std::vector<std::string> ServerArgs() override {
    return {"--tax-authority-url", authority_.url(), "--tax-authority-key", "test-key"};
  }
  FakeAuthority authority_;
};

TEST_P(TaxAuthority, ConfiguredAuthorityDecidesWellFormedNumbers) {
  // This fixture has no sign-in of its own, so the test creates its owner and company here.
  const auto owner = server().SignIn("0241234567");
  const std::string company = server().CreateCompany(owner, "Abena Exports");
  auto ask = [&](const std::string& tin) {
    return server().Call("POST", "/gra/validate-tin", {{"tin", tin}}, owner.access_token, company);
  };
  // Typed in small letters without dashes; the server turns it into GHA-123456789-0, asks the
  // authority in that form and returns it with the name and date it was told.
  auto known = ask("gha1234567890");
  ASSERT_EQ(known.status, 200) << known.body;
  EXPECT_EQ(known.data(), (json{{"tin", "GHA-123456789-0"},
                                {"isValid", true},
                                {"businessName", "Abena Exports"},
                                {"registrationDate", "2021-06-30"}}));
  // The same number passes in the test without an authority. Here its form is still good, but the
  // authority does not know it, so isValid is false and no business details are added.
  auto unknown = ask("C0001234567");
  ASSERT_EQ(unknown.status, 200) << unknown.body;
  EXPECT_EQ(unknown.data(), (json{{"tin", "C0001234567"}, {"isValid", false}}));
}

LUMENO_ON_BOTH_ENGINES(TaxAuthority);

}  // namespace
}  // namespace lumeno::testing
