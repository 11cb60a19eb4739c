/*
 * Replays the shared table of money cases through the domain's tax, total, currency, settlement
 * and text functions, and compares the results exactly. The small helpers turn JSON into the
 * argument types, with null standing for an absent value. A tracing label or a dump of the case
 * accompanies most checks, so a failure can be matched to its row. The last two tests do not use
 * the table: they cover amounts too large to represent and the rounding of tax-inclusive prices
 * over a long run of values.
 */
#include "domain/money.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "money_vectors.h"

namespace lumeno::domain {
namespace {

using nlohmann::json;

const json& Vectors() { return testing::MoneyVectors(); }

// The rates are passed by position, so this order has to follow the fields of TaxRateSet. A
// missing key throws and fails the test instead of quietly counting as zero.
TaxRateSet Rates(const json& r) {
  return {r.at("vat"), r.at("nhil"), r.at("getfund"), r.at("covidLevy"), r.at("flatRate")};
}

TaxCategory Category(const json& v) { return ParseTaxCategory(v.get<std::string>()).value(); }

// Other cases in the table fall back on a default TaxRateSet, so their expected figures hold only
// while these defaults agree with the table.
TEST(MoneyVectors, DefaultRatesMatch) {
  const TaxRateSet defaults;
  const TaxRateSet listed = Rates(Vectors().at("defaultRates"));
  EXPECT_EQ(defaults.vat, listed.vat);
  EXPECT_EQ(defaults.nhil, listed.nhil);
  EXPECT_EQ(defaults.getfund, listed.getfund);
  EXPECT_EQ(defaults.covid_levy, listed.covid_levy);
  EXPECT_EQ(defaults.flat_rate, listed.flat_rate);
}

TEST(MoneyVectors, LineTax) {
  for (const json& v : Vectors().at("lineTax")) {
    SCOPED_TRACE(v.at("name").get<std::string>());
    const TaxRateSet rates = v.contains("rates") ? Rates(v.at("rates")) : TaxRateSet{};
    // Both functions have the same signature, so a case picks one through a pointer and the call
    // below serves inclusive and exclusive prices alike.
    const auto calculate =
        v.at("inclusive").get<bool>() ? CalculateLineTaxInclusive : CalculateLineTax;
    const auto result =
        calculate(v.at("quantity"), v.at("unitPricePesewas"), v.at("discountPesewas"),
                  Category(v.at("taxRate")), v.at("flatRate"), rates);
    ASSERT_TRUE(result.has_value());
    const json& e = v.at("expected");
    EXPECT_EQ(*result, (LineTaxResult{e.at("vatPesewas"), e.at("nhilPesewas"),
                                      e.at("getfundPesewas"), e.at("covidLevyPesewas"),
                                      e.at("totalTaxPesewas"), e.at("lineTotalPesewas")}));
  }
}

TEST(MoneyVectors, DocumentTotals) {
  for (const json& v : Vectors().at("totals")) {
    SCOPED_TRACE(v.at("name").get<std::string>());
    std::vector<TotalsLine> lines;
    for (const json& l : v.at("lines")) {
      lines.push_back({l.at("quantity"), l.at("unitPricePesewas"), l.at("discountPesewas"),
                       Category(l.at("taxRate"))});
    }
    // Unlike the line cases, the totals cases have no rates of their own here; their figures rest
    // on the default set.
    const auto totals = CalculateTotals(lines, v.at("documentDiscountPesewas"), v.at("flatRate"),
                                        v.at("inclusive"), TaxRateSet{});
    ASSERT_TRUE(totals.has_value());
    const json& e = v.at("expected");
    EXPECT_EQ(*totals, (DocumentTotals{e.at("subtotalPesewas"), e.at("vatPesewas"),
                                       e.at("nhilPesewas"), e.at("getfundPesewas"),
                                       e.at("covidLevyPesewas"), e.at("totalPesewas")}));
  }
}

// The explicit std::optional<double> gives both branches a common type, as nullopt and a plain
// double have none.
std::optional<double> OptionalRate(const json& rate) {
  return rate.is_null() ? std::nullopt : std::optional<double>(rate.get<double>());
}

TEST(MoneyVectors, ForeignCurrency) {
  for (const json& v : Vectors().at("foreignToPesewas")) {
    EXPECT_EQ(ForeignToPesewas(v.at("minorUnits"), OptionalRate(v.at("rate"))),
              v.at("expected").get<int64_t>())
        << v.dump();
  }
  for (const json& v : Vectors().at("pesewasToForeign")) {
    EXPECT_EQ(PesewasToForeign(v.at("pesewas"), OptionalRate(v.at("rate"))),
              v.at("expected").get<int64_t>())
        << v.dump();
  }
  for (const json& v : Vectors().at("exchangeGainLoss")) {
    EXPECT_EQ(
        ExchangeGainLoss(v.at("foreignMinorUnits"), v.at("paymentRate"), v.at("documentRate")),
        v.at("expected").get<int64_t>())
        << v.dump();
  }
  for (const json& v : Vectors().at("foreignPayments")) {
    SCOPED_TRACE(v.at("name").get<std::string>());
    const json& foreign = v.at("foreignAmountMinorUnits");
    // A null foreign amount is passed as nullopt, which is different from a payment of 0 foreign
    // units.
    const auto figures = ForeignPayment(
        v.at("amountPesewas"),
        foreign.is_null() ? std::nullopt : std::optional<int64_t>(foreign.get<int64_t>()),
        v.at("rate"), v.at("documentRate"));
    const json& e = v.at("expected");
    EXPECT_EQ(figures,
              (ForeignPaymentFigures{e.at("amountPesewas"), e.at("foreignAmountMinorUnits"),
                                     e.at("exchangeGainLossPesewas")}));
  }
  for (const json& v : Vectors().at("foreignTotals")) {
    SCOPED_TRACE(v.at("name").get<std::string>());
    std::vector<ForeignLine> lines;
    for (const json& l : v.at("lines")) {
      lines.push_back({l.at("quantity"), l.at("foreignUnitPriceMinorUnits"),
                       l.at("foreignDiscountMinorUnits")});
    }
    const json& l = v.at("levies");
    const auto totals =
        CalculateForeignTotals(lines, v.at("documentDiscountMinorUnits"),
                               {l.at("levyPesewas"), l.at("rate"), l.at("isTaxInclusive")});
    ASSERT_TRUE(totals.has_value());
    const json& e = v.at("expected");
    EXPECT_EQ(*totals,
              (ForeignTotals{e.at("lineTotalsMinorUnits").get<std::vector<int64_t>>(),
                             e.at("foreignSubtotalMinorUnits"), e.at("foreignLevyMinorUnits"),
                             e.at("foreignTotalMinorUnits")}));
  }
}

TEST(MoneyVectors, Settlement) {
  for (const json& v : Vectors().at("settlement")) {
    SCOPED_TRACE(v.at("name").get<std::string>());
    const json& f = v.at("foreign");
    // Null means that the document has no foreign side. The expected foreign balance is read the
    // same way, so a missing balance and a balance of 0 are not confused.
    const auto foreign = f.is_null() ? std::nullopt
                                     : std::optional<ForeignAmounts>(ForeignAmounts{
                                           f.at("totalMinorUnits"), f.at("paidMinorUnits")});
    const json& e = v.at("expected");
    const json& foreign_balance = e.at("foreignBalanceMinorUnits");
    EXPECT_EQ(Settle(v.at("totalPesewas"), v.at("paidPesewas"), foreign),
              (Settlement{e.at("balancePesewas"),
                          foreign_balance.is_null()
                              ? std::nullopt
                              : std::optional<int64_t>(foreign_balance.get<int64_t>()),
                          e.at("settled")}));
  }
}

TEST(MoneyVectors, ParsingAndFormatting) {
  for (const json& v : Vectors().at("toMinorUnits")) {
    // A null expectation marks text that must be refused, so the parser has to return nullopt and
    // not 0.
    const auto expected = v.at("expected").is_null()
                              ? std::nullopt
                              : std::optional<int64_t>(v.at("expected").get<int64_t>());
    EXPECT_EQ(ParseMinorUnits(v.at("text").get<std::string>()), expected) << v.dump();
  }
  for (const json& v : Vectors().at("formatGhs")) {
    EXPECT_EQ(FormatGhs(v.at("pesewas")), v.at("expected").get<std::string>());
  }
  for (const json& v : Vectors().at("formatRate")) {
    EXPECT_EQ(FormatRate(v.at("rate")), v.at("expected").get<std::string>());
  }
  for (const json& v : Vectors().at("formatCurrency")) {
    const json& code = v.at("currency");
    // A null currency in the table is passed on as an empty code, since the function takes text
    // and not an optional.
    EXPECT_EQ(FormatCurrency(v.at("minorUnits"), code.is_null() ? "" : code.get<std::string>()),
              v.at("expected").get<std::string>());
  }
}

TEST(Money, OverflowIsAnErrorNotAWrongFigure) {
  EXPECT_FALSE(CalculateLineTax(1, kMaxExactAmount, 0, TaxCategory::kStandard, false, {}));
  // The unit price is within range by itself, but a million of them come to 1000 times
  // kMaxExactAmount. The line is tax exempt, so the refusal comes from the multiplication and not
  // from added tax.
  EXPECT_FALSE(CalculateLineTax(1e6, kMaxExactAmount / 1000, 0, TaxCategory::kExempt, false, {}));
  EXPECT_FALSE(MultiplyQuantity(std::nan(""), 100));
  // Three lines of half the maximum: a single line fits, but together they reach one and a half
  // times the limit, so the check has to be made on the running sum too.
  const std::vector<TotalsLine> lines(3, {1, kMaxExactAmount / 2, 0, TaxCategory::kExempt});
  EXPECT_FALSE(CalculateTotals(lines, 0, false, false, {}));
}

// Levies rounded one by one can drift from a separately rounded total by a pesewa, so the parts
// must add up to the total tax and the line total must stay at the gross. Steps of 7 share no
// factor with 100, so the amounts from 0 to 19,999 pass through every pair of final digits.
TEST(Money, InclusiveNetPlusLeviesIsAlwaysTheGross) {
  const TaxRateSet rates{15, 2.5, 2.5, 1, 4};
  for (int64_t gross = 0; gross < 20'000; gross += 7) {
    const auto r = CalculateLineTaxInclusive(1, gross, 0, TaxCategory::kStandard, false, rates);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->vat_pesewas + r->nhil_pesewas + r->getfund_pesewas + r->covid_levy_pesewas,
              r->total_tax_pesewas);
    EXPECT_EQ(r->line_total_pesewas, gross);
  }
}

}  // namespace
}  // namespace lumeno::domain
