// A document saved through the service: the service's own levies and totals in each price mode
// and scheme, what a save keeps of the stored document, and the refusals.

#include "sync/document_save.h"

#include <gtest/gtest.h>

namespace lumeno::sync {
namespace {

using nlohmann::json;

json Request(json lines, int64_t discount = 0) {
  return {{"documentType", "SaleInvoice"},
          {"partyId", "party-1"},
          {"invoiceDate", "2026-03-01"},
          {"discountPesewas", discount},
          {"lineItems", std::move(lines)}};
}

json Line(double quantity, int64_t price, const char* category = "Standard") {
  return {{"description", "Rice"},
          {"quantity", quantity},
          {"unitPricePesewas", price},
          {"taxRate", category},
          {"vatPesewas", 999999}};
}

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
  const Case cases[] = {
      {"exclusive", false, false, json::array({Line(3, 1000)}), 500, 450, 75, 3000, 3130},
      {"one unit of 20", false, false, json::array({Line(1, 20)}), 0, 3, 1, 20, 25},
      {"exempt line", false, false, json::array({Line(2, 500, "Exempt")}), 0, 0, 0, 1000, 1000},
      {"flat exclusive", true, false, json::array({Line(3, 1000)}), 0, 120, 0, 3000, 3120},
      {"flat inclusive", true, true, json::array({Line(1, 1040)}), 0, 40, 0, 1000, 1040},
  };
  for (const auto& c : cases) {
    auto doc = BuildDocument(Request(c.lines, c.discount), nullptr, Context(c.flat, c.inclusive),
                             "INV-0007", "user-1");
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
  EXPECT_NE((*doc)["lineItems"][0]["id"], (*doc)["lineItems"][1]["id"]);
}

TEST(DocumentSave, ForeignDocumentsCarryTheirOwnFigures) {
  json request = Request(json::array({Line(3, 1200)}));
  request["currencyCode"] = "USD";
  request["exchangeRate"] = 12.0;
  request["lineItems"][0]["foreignUnitPriceMinorUnits"] = 100;
  auto doc = BuildDocument(request, nullptr, Context(false, false), "INV-0001", "u");
  ASSERT_TRUE(doc.ok()) << doc.status().message();
  EXPECT_EQ((*doc)["foreignTotalMinorUnits"], 300);
  EXPECT_EQ((*doc)["foreignBalanceMinorUnits"], 300);
  EXPECT_EQ((*doc)["lineItems"][0]["foreignTotalMinorUnits"], 300);
}

TEST(DocumentSave, RefusesFaultyLines) {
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
}  // namespace lumeno::sync
