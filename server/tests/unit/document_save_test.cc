// A document saved through the service: the service's own levies and totals in each price mode
// and scheme, what a save keeps of the stored document, and the refusals.

#include "documents/document_save.h"

#include <gtest/gtest.h>

namespace lumeno::documents {
namespace {

using nlohmann::json;

// Carries no number, status or paid amount, as those are not the form's to set.
json Request(json lines, int64_t discount = 0) {
  return {{"documentType", "SaleInvoice"},
          {"partyId", "party-1"},
          {"invoiceDate", "2026-03-01"},
          {"discountPesewas", discount},
          {"lineItems", std::move(lines)}};
}

// The VAT sent here is wrong on purpose: the tests expect the computed figure, so a save that took
// the caller's levies would fail.
json Line(double quantity, int64_t price, const char* category = "Standard") {
  return {{"description", "Rice"},
          {"quantity", quantity},
          {"unitPricePesewas", price},
          {"taxRate", category},
          {"vatPesewas", 999999}};
}

// The default rate set is what the expected figures rest on: 450 of VAT on 3000 is 15 percent, and
// 120 under the flat rate is 4 percent. The time is fixed, so a save does not read the clock here.
SaveContext Context(bool flat, bool inclusive) {
  return {domain::TaxRateSet{}, flat, inclusive, "2026-03-01T09:00:00.000Z"};
}

TEST(DocumentSave, ComputesLeviesAndTotalsInEachModeAndScheme) {
  struct Case {
    const char* name;
    bool flat, inclusive;
    json lines;
    int64_t discount;
    int64_t vat, nhil, subtotal, total;
  };
  // In the first row the levies are worked on the full 3000, not on the 2500 left after the
  // discount: 3000 + 630 - 500 = 3130. Each levy is rounded by itself, which shows on a price of
  // 20, where 2.5 percent is 0.5 and becomes 1. Flat inclusive takes the 40 out of 1040 instead of
  // adding it.
  const Case cases[] = {
      {"exclusive", false, false, json::array({Line(3, 1000)}), 500, 450, 75, 3000, 3130},
      {"one unit of 20", false, false, json::array({Line(1, 20)}), 0, 3, 1, 20, 25},
      {"exempt line", false, false, json::array({Line(2, 500, "Exempt")}), 0, 0, 0, 1000, 1000},
      {"flat exclusive", true, false, json::array({Line(3, 1000)}), 0, 120, 0, 3000, 3120},
      {"flat inclusive", true, true, json::array({Line(1, 1040)}), 0, 40, 0, 1000, 1040},
  };
  for (const auto& c : cases) {
    // A null stored document makes this a creation, so the number passed in is the one used.
    auto doc = BuildDocument(Request(c.lines, c.discount), nullptr, Context(c.flat, c.inclusive),
                             "INV-0007", "user-1");
    // Fatal, because the lines below read the document out of the result.
    ASSERT_TRUE(doc.ok()) << c.name << ": " << doc.status().message();
    EXPECT_EQ((*doc)["vatPesewas"], c.vat) << c.name;
    EXPECT_EQ((*doc)["nhilPesewas"], c.nhil) << c.name;
    EXPECT_EQ((*doc)["subtotalPesewas"], c.subtotal) << c.name;
    EXPECT_EQ((*doc)["totalPesewas"], c.total) << c.name;
    EXPECT_EQ((*doc)["balancePesewas"], c.total) << c.name;
    EXPECT_EQ((*doc)["isTaxInclusive"], c.inclusive) << c.name;
    EXPECT_EQ((*doc)["invoiceNumber"], "INV-0007");
    EXPECT_EQ((*doc)["lineItems"][0]["sortOrder"], 0);
  }
}

// The stored document wins over both the request and the arguments: the type Estimate, the number
// "unused" and the user "editor" must leave no trace. The paid 1000 is kept and the balance
// follows the new total, 2481 - 1000 = 1481.
TEST(DocumentSave, ASaveKeepsNumberStatusAuthorAndPaidAmount) {
  json stored = {{"id", "doc-1"},
                 {"documentType", "SaleInvoice"},
                 {"invoiceNumber", "INV-0001"},
                 {"status", "PartiallyPaid"},
                 {"paidPesewas", 1000},
                 {"createdByUserId", "author"},
                 {"createdAt", "2026-01-01T00:00:00.000Z"},
                 {"notes", "old"}};
  json request = Request(json::array({Line(2, 1000), Line(1, 50)}));
  request["documentType"] = "Estimate";
  auto doc = BuildDocument(request, &stored, Context(false, false), "unused", "editor");
  ASSERT_TRUE(doc.ok()) << doc.status().message();
  EXPECT_EQ((*doc)["documentType"], "SaleInvoice");
  EXPECT_EQ((*doc)["invoiceNumber"], "INV-0001");
  EXPECT_EQ((*doc)["status"], "PartiallyPaid");
  EXPECT_EQ((*doc)["createdByUserId"], "author");
  EXPECT_EQ((*doc)["createdAt"], "2026-01-01T00:00:00.000Z");
  EXPECT_TRUE((*doc)["notes"].is_null()) << "a field the form leaves out is cleared";
  EXPECT_EQ((*doc)["totalPesewas"], 2481);  // 2420 + 50 with 8, 1, 1 and 1 of levies
  EXPECT_EQ((*doc)["balancePesewas"], 1481);
  ASSERT_EQ((*doc)["lineItems"].size(), 2u);
  EXPECT_EQ((*doc)["lineItems"][1]["sortOrder"], 1);
  // The request gives its lines no ids, so the save has to make them, and they must differ.
  EXPECT_NE((*doc)["lineItems"][0]["id"], (*doc)["lineItems"][1]["id"]);
}

// 3 x USD 1.00 at 12 (GHS 12.00 each, standard-rated): levies of GHS 7.56 are USD 0.63.
TEST(DocumentSave, ForeignDocumentsCarryTheirOwnFiguresWithLeviesAndDiscounts) {
  struct Case {
    const char* name;
    bool inclusive;
    // Merged over the base line and the base request, replacing fields of the same name; an empty
    // object changes nothing.
    json line_extra, document_extra;
    int64_t line_total, subtotal, total;
  };
  // With discounts, the line is 3600 - 600 = 3000 pesewas, or 250 cents at 12. Its levies of 630
  // become 53, and the document discount of 156 is 13, so the total is 250 + 53 - 13 = 290. Typed
  // and converted discounts agree here because 600 and 156 divide evenly by 12.
  const Case cases[] = {
      {"levies converted at the rate", false, json::object(), json::object(), 300, 300, 363},
      {"discounts typed in the currency",
       false,
       {{"discountPesewas", 600}, {"foreignDiscountMinorUnits", 50}},
       {{"discountPesewas", 156}, {"foreignDiscountMinorUnits", 13}},
       250,
       250,
       290},  // levies 630 pesewas are 52.5, rounded up
      {"discounts given in cedis only follow at the rate",
       false,
       {{"discountPesewas", 600}},
       {{"discountPesewas", 156}},
       250,
       250,
       290},
      {"prices that include the levies carry them", true, json::object(), json::object(), 300, 300,
       300},
  };
  for (const Case& c : cases) {
    json request = Request(json::array({Line(3, 1200)}));
    request.update({{"currencyCode", "USD"}, {"exchangeRate", 12.0}});
    request.update(c.document_extra);
    // Must match the cedi price at the rate: 1200 pesewas at 12 are 100 cents.
    request["lineItems"][0]["foreignUnitPriceMinorUnits"] = 100;
    request["lineItems"][0].update(c.line_extra);
    auto doc = BuildDocument(request, nullptr, Context(false, c.inclusive), "INV-0001", "u");
    ASSERT_TRUE(doc.ok()) << c.name << ": " << doc.status().message();
    EXPECT_EQ((*doc)["lineItems"][0]["foreignTotalMinorUnits"], c.line_total) << c.name;
    EXPECT_EQ((*doc)["foreignSubtotalMinorUnits"], c.subtotal) << c.name;
    EXPECT_EQ((*doc)["foreignTotalMinorUnits"], c.total) << c.name;
    EXPECT_EQ((*doc)["foreignBalanceMinorUnits"], c.total) << c.name;
  }

  // A save keeps what was paid; once the foreign balance is paid nothing is owed in cedis either.
  json request = Request(json::array({Line(3, 1200)}));
  request.update({{"currencyCode", "USD"}, {"exchangeRate", 12.0}});
  request["lineItems"][0]["foreignUnitPriceMinorUnits"] = 100;
  // Paid in full in dollars, 363 of 363, but 12 pesewas short of the 4356 in cedis. The balance
  // must come out as 0 and not 12.
  json stored = {
      {"documentType", "SaleInvoice"}, {"invoiceNumber", "INV-0001"},  {"status", "Paid"},
      {"paidPesewas", 4356 - 12},      {"foreignPaidMinorUnits", 363}, {"createdByUserId", "u"}};
  auto saved = BuildDocument(request, &stored, Context(false, false), "", "u");
  ASSERT_TRUE(saved.ok()) << saved.status().message();
  EXPECT_EQ((*saved)["totalPesewas"], 4356);
  EXPECT_EQ((*saved)["balancePesewas"], 0);
  EXPECT_EQ((*saved)["foreignBalanceMinorUnits"], 0);

  // Another currency needs its rate, as on the device.
  request.erase("exchangeRate");
  EXPECT_EQ(BuildDocument(request, nullptr, Context(false, false), "N", "u").status().message(),
            "Please enter a valid exchange rate");
}

TEST(DocumentSave, RefusesFaultyLines) {
  // The first of each pair is the word that the refusal must contain, so a line refused for
  // another reason fails the test. The last line is valid field by field, but 1e15 x 100000 is
  // 1e20, more than an int64_t can hold, so it is the amounts that are refused.
  const std::pair<const char*, json> cases[] = {
      {"quantity", {{"description", "x"}, {"quantity", "two"}, {"unitPricePesewas", 1}}},
      {"unitPricePesewas", {{"description", "x"}, {"quantity", 1}, {"unitPricePesewas", -5}}},
      {"taxRate", {{"description", "x"}, {"quantity", 1}, {"unitPricePesewas", 1}, {"taxRate", 1}}},
      {"amounts", {{"description", "x"}, {"quantity", 1e15}, {"unitPricePesewas", 100000}}},
  };
  for (const auto& [what, line] : cases) {
    auto doc =
        BuildDocument(Request(json::array({line})), nullptr, Context(false, false), "N", "u");
    ASSERT_FALSE(doc.ok()) << what;
    EXPECT_NE(doc.status().message().find(what), std::string::npos) << doc.status().message();
  }
}

}  // namespace
}  // namespace lumeno::documents
