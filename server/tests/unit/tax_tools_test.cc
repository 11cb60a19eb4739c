// The tax rules as tables: TIN forms, withholding amounts, realised exchange gains and losses,
// the VAT return of a hand-worked month and the withholding report; and TIN validation against a
// fake revenue authority on loopback.

#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "domain/exchange_rate.h"
#include "domain/tin_format.h"
#include "domain/vat_return.h"
#include "domain/withholding_tax.h"
#include "http/server.h"
#include "messaging/tax_authority_client.h"
#include "tax/tin_service.h"

namespace lumeno::domain {
namespace {

// Surrounding spaces are dropped and letters raised to upper case before the form is judged. Two
// forms pass: one of the letters C, P, G or V with ten digits, or GHA with ten digits. The second
// is stored with its hyphens even when typed without them, so gha1234567890 and GHA-123456789-0
// give one value. A hyphen that is typed must stand in the right place.
TEST(GhanaTin, AcceptsBothFormsAndNormalisesThem) {
  const struct {
    const char* typed;
    std::optional<std::string> normalised;
  } cases[] = {
      {"C0001234567", "C0001234567"},
      {"  p0012345678 ", "P0012345678"},
      {"G1234567890", "G1234567890"},
      {"V0000000001", "V0000000001"},
      {"GHA-123456789-0", "GHA-123456789-0"},
      {"gha1234567890", "GHA-123456789-0"},
      {"X0001234567", std::nullopt},      // no such kind of taxpayer
      {"C000123456", std::nullopt},       // ten characters
      {"C00012345678", std::nullopt},     // twelve
      {"C00012345A7", std::nullopt},      // a letter among the digits
      {"GHA-12345678-90", std::nullopt},  // hyphen in the wrong place
      {"GHA-12345678A-0", std::nullopt},
      {"NGA-123456789-0", std::nullopt},
      {"", std::nullopt},
      {"C0001234567; DROP", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NormaliseGhanaTin(c.typed), c.normalised) << c.typed;
}

TEST(Withholding, CertificateAmountsAreTheRateOfTheGrossRoundedHalfUp) {
  // Amounts are whole pesewas and rates are percentages. 100050 at 5 % is 5002.5 and becomes 5003,
  // while 99 at 0.01 % is 0.0099 and becomes 0, so a tiny certificate may withhold nothing and
  // still be accepted. The last row shows that a rate of exactly 100 is allowed.
  const struct {
    int64_t gross;
    double rate;
    int64_t withheld;
  } cases[] = {
      {100050, 5, 5003},    // 5002.5 rounds up
      {100000, 7.5, 7500},  // goods and services rates are not whole
      {333, 3, 10},         // 9.99
      {1, 20, 0},           // 0.2
      {99, 0.01, 0},       {1000000, 100, 1000000},
  };
  for (const auto& c : cases) {
    WhtCertificate out;
    // ASSERT ends the test at the first refused row, because the amount read below means nothing
    // unless the input was applied.
    ASSERT_TRUE(
        ApplyWhtCertificateInput({"p", c.gross, c.rate, "2026-02", "2026-03-01"}, &out).ok())
        << c.gross;
    EXPECT_EQ(out.wht_amount_pesewas, c.withheld) << c.gross << " at " << c.rate;
  }
  // Each row spoils one field of an otherwise acceptable input, so a refusal can only come from
  // that field. The rate 5.125 fails for its third decimal, whereas 0.01 passed above; 2026-2
  // fails because the month needs two digits.
  for (const auto& bad : std::vector<WhtCertificateInput>{
           {"p", 0, 5, "2026-02", "2026-03-01"},
           {"p", -100, 5, "2026-02", "2026-03-01"},
           {"p", 100, 0, "2026-02", "2026-03-01"},
           {"p", 100, 100.5, "2026-02", "2026-03-01"},
           {"p", 100, 5.125, "2026-02", "2026-03-01"},
           {"p", 100, 5, "2026-13", "2026-03-01"},
           {"p", 100, 5, "2026-2", "2026-03-01"},
           {"p", 100, 5, "2026-02", "2026-02-30"},
       }) {
    WhtCertificate out;
    EXPECT_FALSE(ApplyWhtCertificateInput(bad, &out).ok())
        << bad.gross_amount_pesewas << " " << bad.wht_rate_percent << " " << bad.tax_period;
  }
  // Four digits is a minimum width: shorter numbers are padded with zeros, longer ones are kept
  // whole.
  EXPECT_EQ(CertificateNumber(7), "WHT-0007");
  EXPECT_EQ(CertificateNumber(12345), "WHT-12345");
}

// A certificate carries a month and no day, so a month that the range merely touches counts in
// full: January is included although the range starts on the 15th, and March although it ends on
// the 2nd. December and April fall outside.
TEST(Withholding, ReportCountsIssuedCertificatesOfTheMonthsInRange) {
  auto cert = [](const char* period, int64_t gross, int64_t wht, const char* status = "Issued") {
    WhtCertificate c;
    c.tax_period = period;
    c.gross_amount_pesewas = gross;
    c.wht_amount_pesewas = wht;
    c.status = status;
    return c;
  };
  // March comes first and is split in two to show that the report groups by month and sorts the
  // result. The three counted rows give 1000 + 2000 + 4000 = 7000 gross and 50 + 100 + 200 = 350
  // withheld. The cancelled February certificate adds no amount and no empty period.
  const auto report = BuildWhtReport(
      {cert("2026-03", 1000, 50), cert("2026-01", 2000, 100), cert("2026-03", 4000, 200),
       cert("2025-12", 9, 9), cert("2026-04", 9, 9), cert("2026-02", 9, 9, "Cancelled")},
      "2026-01-15", "2026-03-02");
  EXPECT_EQ(report.total_gross_amount_pesewas, 7000);
  EXPECT_EQ(report.total_wht_amount_pesewas, 350);
  EXPECT_EQ(report.certificate_count, 3);
  // The size must hold before the periods are indexed below.
  ASSERT_EQ(report.periods.size(), 2u);
  EXPECT_EQ(report.periods[0].tax_period, "2026-01");
  EXPECT_EQ(report.periods[1].tax_period, "2026-03");
  EXPECT_EQ(report.periods[1].gross_amount_pesewas, 5000);
  EXPECT_EQ(report.periods[1].certificate_count, 2);
}

// The gain is the foreign amount times the payment rate less the document rate, with the sign
// turned round when money goes out. Paying 2000 cents at 16.25 against 15.50 costs 2000 x 0.75 =
// 1500 pesewas more, hence -1500. Rates are first rounded to four decimals: in the last row the
// raw difference would give 5, the rounded one gives 100000 x 0.0001 = 10.
TEST(ExchangeRates, RatesAreCheckedAndGainsFollowTheDirectionOfTheMoney) {
  const struct {
    int64_t foreign;
    double document_rate;
    double payment_rate;
    bool money_in;
    int64_t gain;
  } cases[] = {
      {10000, 15.5, 16.0, true, 5000},    // $100 received at 16.00 against 15.50
      {10000, 15.5, 15.0, true, -5000},   // received at a lower rate: a loss
      {2000, 15.5, 16.25, false, -1500},  // $20 paid out at a higher rate costs more cedis
      {2000, 15.5, 15.25, false, 500},
      {333, 15.1234, 15.1235, true, 0},   // 0.0333 pesewas
      {5000, 12.3456, 12.3457, true, 1},  // 0.5 rounds up
      {10000, 15.5, 15.5, true, 0},
      {100000, 15.1234, 15.12345, true, 10},  // counted at 15.1235, as the payment recorded it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RealisedGainLoss(c.foreign, c.document_rate, c.payment_rate, c.money_in), c.gain)
        << c.foreign << " " << c.document_rate << " -> " << c.payment_rate;
  }
  // Without a usable document rate there is no answer, which is kept apart from a gain of zero.
  EXPECT_EQ(RealisedGainLoss(100, 0, 15, true), std::nullopt);

  ExchangeRate rate;
  EXPECT_TRUE(
      ApplyExchangeRateInput({"USD", "GHS", 15.4321, "2026-03-01", "Bank of Ghana"}, &rate).ok());
  // The stored rate is an integer, 15.4321 x 1,000,000, so it can be compared exactly.
  EXPECT_EQ(rate.rate_millionths, 15432100);
  // Only upper-case codes into GHS are taken, and the two currencies must differ. A fifth decimal
  // is refused here, although the gain calculation above rounds such a rate instead.
  for (const auto& bad : std::vector<ExchangeRateInput>{{"GHS", "GHS", 1, "2026-03-01", {}},
                                                        {"usd", "GHS", 15, "2026-03-01", {}},
                                                        {"USD", "EUR", 15, "2026-03-01", {}},
                                                        {"USD", "GHS", 0, "2026-03-01", {}},
                                                        {"USD", "GHS", -2, "2026-03-01", {}},
                                                        {"USD", "GHS", 1e-7, "2026-03-01", {}},
                                                        {"USD", "GHS", 15.12345, "2026-03-01", {}},
                                                        {"USD", "GHS", 15, "2026-02-30", {}}}) {
    EXPECT_FALSE(ApplyExchangeRateInput(bad, &rate).ok()) << bad.from_currency_code << bad.rate;
  }
}

// March 2026 worked by hand (VAT 15 %, NHIL and GETFund 2.5 %, COVID levy 0):
//   sale invoice of 10,000.00 sent       VAT 1,500.00  NHIL 250.00  GETFund 250.00
//   sale invoice of 20,000.00 paid       VAT 3,000.00  NHIL 500.00  GETFund 500.00
//   credit note of 3,000.00 against one  VAT   450.00  NHIL  75.00  GETFund  75.00
//   purchase bill of 8,000.00            VAT 1,200.00
//   debit note of 1,000.00 on that bill  VAT   150.00
//   a draft invoice, a void bill and an estimate, which do not count.
// Output VAT 1,500 + 3,000 - 450 = 4,050.00; input VAT 1,200 - 150 = 1,050.00; net 3,000.00;
// NHIL 250 + 500 - 75 = 675.00; GETFund 675.00.
TEST(VatReturnFigures, AHandWorkedMonth) {
  // The amounts in each row are VAT, NHIL, GETFund and COVID levy, in pesewas. Only VAT is offset
  // by purchases: the 20000 of NHIL on the bill and the 2500 on its debit note leave the total at
  // 25000 + 50000 - 7500 = 67500. The ones in the rows that don't count would show up in the
  // totals if a row slipped through.
  const std::vector<DocumentLevies> march = {
      {"SaleInvoice", "Sent", 150000, 25000, 25000, 0},
      {"SaleInvoice", "Paid", 300000, 50000, 50000, 0},
      {"CreditNote", "Sent", 45000, 7500, 7500, 0},
      {"PurchaseBill", "PartiallyPaid", 120000, 20000, 20000, 0},
      {"DebitNote", "Sent", 15000, 2500, 2500, 0},
      {"SaleInvoice", "Draft", 99900, 1, 1, 1},
      {"PurchaseBill", "Void", 500000, 1, 1, 1},
      {"Estimate", "Sent", 60000, 1, 1, 1},
      {"SaleOrder", "Accepted", 60000, 1, 1, 1},
  };
  auto figures = BuildVatReturn("2026-03-01", "2026-03-31", march);
  ASSERT_TRUE(figures.ok());
  EXPECT_EQ(*figures,
            (VatReturn{"2026-03-01", "2026-03-31", 405000, 105000, 300000, 67500, 67500, 0}));

  // More credit than sales leaves VAT to reclaim.
  auto credit = BuildVatReturn(
      "2026-04-01", "2026-04-30",
      {{"CreditNote", "Sent", 1500, 250, 250, 100}, {"PurchaseBill", "Sent", 300, 0, 0, 0}});
  ASSERT_TRUE(credit.ok());
  // Totals are not held at zero: output is -1500, input 300, so net is -1500 - 300 = -1800, and
  // the levies go negative in the same way.
  EXPECT_EQ(credit->output_vat_pesewas, -1500);
  EXPECT_EQ(credit->net_vat_pesewas, -1800);
  EXPECT_EQ(credit->covid_levy_pesewas, -100);
}

// A revenue authority on loopback that knows one company.
class FakeAuthority {
 public:
  // The status changes only the HTTP code. With 503 the body still says the company is registered,
  // so a client that ignored the code would take the number as valid.
  explicit FakeAuthority(int status = 200) {
    http::ServerOptions o;
    o.address = "127.0.0.1";
    // Port 0 lets the system pick a free port, so parallel test runs don't collide.
    o.port = 0;
    o.threads = 1;
    server_ = std::make_unique<http::HttpServer>(o, [this, status](http::Request& r) {
      // The handler runs on the server's side while the test thread may be reading the list, so
      // both take this lock.
      std::lock_guard lock(mu_);
      requests_.push_back(r);
      http::Response res;
      res.status = status;
      const auto tin = nlohmann::json::parse(r.body, nullptr, false).value("tin", "");
      res.body = tin == "C0001234567" ? R"({"registered":true,"businessName":"Kofi Traders Ltd",)"
                                        R"("registrationDate":"2019-04-02T00:00:00Z"})"
                                      : R"({"registered":false})";
      return res;
    });
    // An empty string means success. Listening must come before url() is used, since the real port
    // is known only then.
    EXPECT_EQ(server_->Listen(), "");
    thread_ = std::thread([this] { server_->Run(false); });
  }
  // Stop comes first because join waits for Run to return; destroying a thread still joinable
  // would end the program.
  ~FakeAuthority() {
    server_->Stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server_->port()) + "/"; }
  // Returns a copy made under the lock, so the caller can inspect it while the server goes on.
  std::vector<http::Request> requests() {
    std::lock_guard lock(mu_);
    return requests_;
  }

 private:
  std::unique_ptr<http::HttpServer> server_;
  std::thread thread_;
  std::mutex mu_;
  std::vector<http::Request> requests_;
};

TEST(TinValidation, WellFormedNumbersAreAskedOfTheAuthority) {
  FakeAuthority fake;
  auto authority = messaging::MakeHttpTaxAuthority(fake.url(), "secret-key");
  // The service gets a bare pointer, so the authority is declared before it and outlives it.
  tax::TinService tins(authority.get());

  // The fake compares the number exactly, so this succeeds only if the cleaned form is what gets
  // sent.
  auto known = tins.Validate(" c0001234567 ");
  ASSERT_TRUE(known.ok()) << known.status().message();
  EXPECT_EQ(known->tin, "C0001234567");
  EXPECT_TRUE(known->is_valid);
  EXPECT_EQ(known->business_name, "Kofi Traders Ltd");
  // The time part of the authority's timestamp is cut off.
  EXPECT_EQ(known->registration_date, "2019-04-02");

  // An unregistered number is a successful answer with is_valid false, not an error.
  auto unknown = tins.Validate("P0000000001");
  ASSERT_TRUE(unknown.ok());
  EXPECT_FALSE(unknown->is_valid);
  EXPECT_EQ(unknown->business_name, std::nullopt);

  auto malformed = tins.Validate("12345");
  // A malformed number is also an answer, echoed back as typed; only blank input is an error.
  ASSERT_TRUE(malformed.ok());
  EXPECT_FALSE(malformed->is_valid);
  EXPECT_EQ(malformed->tin, "12345");
  EXPECT_FALSE(tins.Validate("   ").ok());

  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 2u) << "a malformed or blank number is never sent";
  EXPECT_EQ(requests[0].path, "/tin/validate");
  EXPECT_EQ(requests[0].Header("authorization"), "Bearer secret-key");
}

TEST(TinValidation, AnAuthorityThatFailsIsAnErrorNotAnInvalidNumber) {
  FakeAuthority broken(503);
  auto authority = messaging::MakeHttpTaxAuthority(broken.url(), "k");
  auto answer = tax::TinService(authority.get()).Validate("C0001234567");
  ASSERT_FALSE(answer.ok());
  // The caller can thus tell an outage from a number that is really unknown.
  EXPECT_EQ(answer.status().code(), ErrorCode::kDeliveryFailed);

  // Nobody listening.
  auto gone = messaging::MakeHttpTaxAuthority("http://127.0.0.1:1", "k");
  EXPECT_FALSE(tax::TinService(gone.get()).Validate("C0001234567").ok());

  // Without an authority the form decides.
  auto offline = tax::TinService(nullptr).Validate("GHA-123456789-0");
  ASSERT_TRUE(offline.ok());
  EXPECT_TRUE(offline->is_valid);
}

}  // namespace
}  // namespace lumeno::domain
