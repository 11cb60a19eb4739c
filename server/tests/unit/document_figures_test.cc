// A pushed document's figures are checked with the shared arithmetic: documents built from the
// shared vectors' worked cases, as a device computes them, pass; a tampered figure is refused
// with the figure named.

#include "documents/document_figures.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "money_vectors.h"

namespace lumeno::documents {
namespace {

using nlohmann::json;

const json& Vectors() { return testing::MoneyVectors(); }

// A one-line document holding a line-tax vector's expected figures, with the rates a device
// records: the set in force, or for a flat-rate document its flat rate as VAT and 0 for the rest.
json OneLineDocument(const json& v, bool flat_as_vat) {
  // A vector may carry its own rates; one without them is worked at the default set.
  const json rates = v.value("rates", Vectors().at("defaultRates"));
  const json& e = v.at("expected");
  // Passing flat_as_vat as false gives a flat-rate vector the standard rates instead; for a vector
  // not under the flat rate the argument changes nothing.
  const bool flat = v.at("flatRate").get<bool>() && flat_as_vat;
  // The net is taken back from the line total, which works in both price modes: 3630 with 630 of
  // levies gives 3000, and a price that includes its levies loses them the same way.
  const int64_t net =
      e.at("lineTotalPesewas").get<int64_t>() - e.at("totalTaxPesewas").get<int64_t>();
  // Quantity, price, discount and category are what the check computes from; the levies and the
  // total are the figures it compares with its own.
  json line = {{"quantity", v.at("quantity")},
               {"unitPricePesewas", v.at("unitPricePesewas")},
               {"discountPesewas", v.at("discountPesewas")},
               {"taxRate", v.at("taxRate")},
               {"vatPesewas", e.at("vatPesewas")},
               {"nhilPesewas", e.at("nhilPesewas")},
               {"getfundPesewas", e.at("getfundPesewas")},
               {"covidLevyPesewas", e.at("covidLevyPesewas")},
               {"totalPesewas", e.at("lineTotalPesewas")}};
  // With a single line and no document discount, the document's sums are the line's own figures,
  // and with nothing paid the balance is the whole total. Tests that need a discount or a payment
  // change those fields afterwards and must keep the total and balance in step.
  return {{"isTaxInclusive", v.at("inclusive")},
          {"vatRateUsed", flat ? rates.at("flatRate") : rates.at("vat")},
          {"nhilRateUsed", flat ? json(0) : rates.at("nhil")},
          {"getfundRateUsed", flat ? json(0) : rates.at("getfund")},
          {"covidLevyRateUsed", flat ? json(0) : rates.at("covidLevy")},
          {"subtotalPesewas", net},
          {"vatPesewas", e.at("vatPesewas")},
          {"nhilPesewas", e.at("nhilPesewas")},
          {"getfundPesewas", e.at("getfundPesewas")},
          {"covidLevyPesewas", e.at("covidLevyPesewas")},
          {"discountPesewas", 0},
          {"totalPesewas", e.at("lineTotalPesewas")},
          {"paidPesewas", 0},
          {"balancePesewas", e.at("lineTotalPesewas")},
          {"lineItems", json::array({line})}};
}

TEST(DocumentFigures, EveryWorkedLineOfTheSharedVectorsAddsUp) {
  for (const json& v : Vectors().at("lineTax")) {
    // Names the vector in a failure of either check below, since the loop itself gives no hint of
    // which one it was.
    SCOPED_TRACE(v.at("name").get<std::string>());
    EXPECT_TRUE(CheckDocumentFigures(OneLineDocument(v, true)).ok())
        << CheckDocumentFigures(OneLineDocument(v, true)).message();
    // A device that records the standard rates on a flat-rate document still passes.
    const bool flat_rate_in_force = !v.contains("rates") || v.at("rates").at("flatRate") == 4;
    // A document recorded with the standard rates does not say what its flat rate was, so a vector
    // with a flat rate other than 4 is left out. One without rates of its own counts as being at
    // 4.
    if (v.at("flatRate").get<bool>() && flat_rate_in_force) {
      EXPECT_TRUE(CheckDocumentFigures(OneLineDocument(v, false)).ok());
    }
  }
}

TEST(DocumentFigures, WorkedDocumentTotalsAddUp) {
  // The worked example: 3 x 1000 at the default rates, less a document discount of 500.
  json doc = OneLineDocument(Vectors().at("lineTax").at(0), true);
  // The first totals case and the first line vector are paired by position and must describe the
  // same line; reordering either list breaks this test. The line comes to 3630, the discount of
  // 500 brings the document to 3130, and 1000 paid leaves 2130. The line's own figures stay as
  // they were, since the discount belongs to the document.
  const json& expected = Vectors().at("totals").at(0).at("expected");
  doc["discountPesewas"] = Vectors().at("totals").at(0).at("documentDiscountPesewas");
  doc["totalPesewas"] = expected.at("totalPesewas");
  doc["paidPesewas"] = 1000;
  doc["balancePesewas"] = expected.at("totalPesewas").get<int64_t>() - 1000;
  EXPECT_TRUE(CheckDocumentFigures(doc).ok()) << CheckDocumentFigures(doc).message();
}

TEST(DocumentFigures, ATamperedFigureIsRefusedByName) {
  const json base = OneLineDocument(Vectors().at("lineTax").at(0), true);  // VAT 450, line 3630
  struct Case {
    json::json_pointer field;
    int64_t value;
    std::string message;
  };
  const Case cases[] = {
      {json::json_pointer("/lineItems/0/vatPesewas"), 451,
       "The document's figures do not add up: line 1 vatPesewas is 451, expected 450"},
      {json::json_pointer("/lineItems/0/totalPesewas"), 3000,
       "The document's figures do not add up: line 1 totalPesewas is 3000, expected 3630"},
      {json::json_pointer("/lineItems/0/unitPricePesewas"), 900,
       "The document's figures do not add up: line 1 vatPesewas is 450, expected 405"},
      {json::json_pointer("/nhilPesewas"), 0,
       "The document's figures do not add up: nhilPesewas is 0, expected 75"},
      {json::json_pointer("/subtotalPesewas"), 3630,
       "The document's figures do not add up: subtotalPesewas is 3630, expected 3000"},
      {json::json_pointer("/totalPesewas"), 1,
       "The document's figures do not add up: totalPesewas is 1, expected 3630"},
      {json::json_pointer("/balancePesewas"), 0,
       "The document's figures do not add up: balancePesewas is 0, expected 3630"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that an earlier change cannot be the figure reported.
    json doc = base;
    // Writing through a JSON pointer adds a member that does not exist instead of failing, so a
    // misspelt path shows up only in the checks below.
    doc[c.field] = c.value;
    const Status checked = CheckDocumentFigures(doc);
    EXPECT_EQ(checked.code(), ErrorCode::kValidation) << c.field.to_string();
    EXPECT_EQ(checked.message(), c.message);
  }
}

// The foreign figures have their own sums: the subtotal must match the lines' foreign totals, and
// the balance is the total less what was paid, here 300 - 100 = 200.
TEST(DocumentFigures, ForeignSumsAndBalanceAreChecked) {
  json doc = OneLineDocument(Vectors().at("lineTax").at(0), true);
  doc["lineItems"][0]["foreignTotalMinorUnits"] = 300;
  doc["foreignSubtotalMinorUnits"] = 300;
  doc["foreignTotalMinorUnits"] = 300;
  doc["foreignPaidMinorUnits"] = 100;
  doc["foreignBalanceMinorUnits"] = 200;
  EXPECT_TRUE(CheckDocumentFigures(doc).ok());
  doc["foreignBalanceMinorUnits"] = 300;
  EXPECT_EQ(CheckDocumentFigures(doc).message(),
            "The document's figures do not add up: foreignBalanceMinorUnits is 300, expected 200");
  // The balance is put right first, so that the subtotal of 310 against a line sum of 300 is the
  // one thing wrong.
  doc["foreignBalanceMinorUnits"] = 200;
  doc["foreignSubtotalMinorUnits"] = 310;
  EXPECT_FALSE(CheckDocumentFigures(doc).ok());
  doc["foreignSubtotalMinorUnits"] = 300;

  // Its whole foreign balance paid, a foreign document owes nothing in cedis either, however
  // short of the total the cedis paid came out; the device's copy says so and adds up.
  doc["foreignPaidMinorUnits"] = 300;
  doc["foreignBalanceMinorUnits"] = 0;
  // The cedis paid are 3627 of 3630. Plain subtraction would leave 3, but the foreign balance is
  // settled, so the expected cedi balance is 0 and a copy that claims 3 is refused.
  doc["paidPesewas"] = doc["totalPesewas"].get<int64_t>() - 3;
  doc["balancePesewas"] = 3;
  EXPECT_EQ(CheckDocumentFigures(doc).message(),
            "The document's figures do not add up: balancePesewas is 3, expected 0");
  doc["balancePesewas"] = 0;
  EXPECT_TRUE(CheckDocumentFigures(doc).ok()) << CheckDocumentFigures(doc).message();
}

// Missing lines, a line without a quantity and an unknown tax category must come back as an
// ordinary refusal rather than an exception or a pass. Just the common part of the message is
// compared, as the rest depends on what is missing.
TEST(DocumentFigures, APushedDocumentMissingPiecesIsRefusedNotTrusted) {
  const json base = OneLineDocument(Vectors().at("lineTax").at(0), true);
  json no_lines = base;
  no_lines.erase("lineItems");
  json no_quantity = base;
  no_quantity["lineItems"][0].erase("quantity");
  json bad_category = base;
  bad_category["lineItems"][0]["taxRate"] = "Luxury";
  for (const json& doc : {no_lines, no_quantity, bad_category}) {
    const Status status = CheckDocumentFigures(doc);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("do not add up"), std::string::npos) << status.message();
  }
}

// The price mode may arrive as a number instead of a boolean. The figures were worked with the
// levies inside the 999; read with 0, the levies come on top of it, so the same total no longer
// adds up.
TEST(DocumentFigures, ADeviceZeroOrOneReadsAsThePriceMode) {
  json inclusive = OneLineDocument(Vectors().at("lineTax").at(4), true);  // inclusive 999
  inclusive["isTaxInclusive"] = 1;
  EXPECT_TRUE(CheckDocumentFigures(inclusive).ok()) << CheckDocumentFigures(inclusive).message();
  inclusive["isTaxInclusive"] = 0;
  EXPECT_FALSE(CheckDocumentFigures(inclusive).ok());
}

}  // namespace
}  // namespace lumeno::documents
