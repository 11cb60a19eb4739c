// The party ledger: the shared table of figures (testdata/party-ledger-cases.json, which the
// client's own ledger is tested against too), and the edges the table does not reach: ordering
// within a day, open periods, and sums too large to hold.

#include "domain/party_ledger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace lumeno::domain {
namespace {

// Builds a sales invoice for party "p1". The number repeats the id, which is how a statement entry
// can be recognised by its description, such as "Invoice INV-1". Rows that give no creation time
// share one, so their order rests on the date.
LedgerRow Invoice(const std::string& id, const std::string& date, int64_t total,
                  const std::string& created_at = "2026-01-01T00:00:00.000Z") {
  LedgerRow row;
  row.id = id;
  row.party_id = "p1";
  row.date = date;
  row.amount_pesewas = total;
  row.created_at = created_at;
  row.document_type = "SaleInvoice";
  row.status = "Draft";
  row.number = id;
  return row;
}

// A missing key and an explicit null both become nullopt, while a value that is not text throws.
std::optional<std::string> OptText(const nlohmann::json& row, const char* key) {
  auto it = row.find(key);
  if (it == row.end() || it->is_null()) return std::nullopt;
  return it->get<std::string>();
}

// Fields read with at() are required and throw when absent; those read with value() default to
// empty text when the key is missing. Whatever is not "payment" becomes a document, so a misspelt
// kind would not be noticed here.
LedgerRow RowOf(const nlohmann::json& j) {
  LedgerRow row;
  row.kind = j.at("kind") == "payment" ? LedgerRow::Kind::kPayment : LedgerRow::Kind::kDocument;
  row.id = j.at("id").get<std::string>();
  row.party_id = j.at("partyId").get<std::string>();
  row.date = j.at("date").get<std::string>();
  row.amount_pesewas = j.at("amountPesewas").get<int64_t>();
  row.document_type = j.value("documentType", "");
  row.status = j.value("status", "");
  row.number = j.value("number", "");
  row.direction = j.value("direction", "");
  row.reference = OptText(j, "reference");
  row.linked_document_type = OptText(j, "linkedDocumentType");
  row.linked_document_number = OptText(j, "linkedDocumentNumber");
  return row;
}

TEST(PartyLedger, SharedCasesGiveTheSameFiguresAsTheClient) {
  std::ifstream in(std::string(LUMENO_TESTDATA_DIR) + "/party-ledger-cases.json");
  ASSERT_TRUE(in.good());
  const auto table = nlohmann::json::parse(in);
  // Without this check an empty table would skip the loop and the test would pass having compared
  // nothing.
  ASSERT_FALSE(table.at("cases").empty());
  for (const auto& c : table.at("cases")) {
    SCOPED_TRACE(c.at("name").get<std::string>());
    std::vector<LedgerRow> rows;
    for (const auto& r : c.at("rows")) rows.push_back(RowOf(r));
    const auto& party = c.at("party");
    auto figures =
        ComputePartyFigures(party.at("id").get<std::string>(), party.at("type").get<std::string>(),
                            party.at("openingBalancePesewas").get<int64_t>(), rows);
    ASSERT_TRUE(figures.ok());
    const auto& expected = c.at("expected");
    EXPECT_EQ(figures->receivable_pesewas, expected.at("receivablePesewas").get<int64_t>());
    EXPECT_EQ(figures->payable_pesewas, expected.at("payablePesewas").get<int64_t>());
    EXPECT_EQ(figures->balance_pesewas, expected.at("balancePesewas").get<int64_t>());
  }
}

TEST(PartyLedger, RowsOfOneDayFollowTheirCreationTimeAndAnOpenPeriodTakesEverything) {
  // The rows are given in reverse. Sorted by date and then by creation time they run INV-0, INV-1,
  // INV-2, with running balances of 50, 150 and 350. An empty bound leaves that end of the period
  // open.
  const std::vector<LedgerRow> rows = {
      Invoice("INV-2", "2026-03-05", 200, "2026-03-05T12:00:00.000Z"),
      Invoice("INV-1", "2026-03-05", 100, "2026-03-05T08:00:00.000Z"),
      Invoice("INV-0", "2026-01-01", 50),
  };
  auto s = BuildPartyStatement("Customer", 0, rows, "", "");
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s->entries.size(), 3u);
  EXPECT_EQ(s->entries[1].description, "Invoice INV-1");
  EXPECT_EQ(s->entries[2].running_balance_pesewas, 350);
  EXPECT_EQ(s->closing_balance_pesewas, 350);

  // INV-0 falls before the start, so it leaves the entries but not the sums: its 50 becomes the
  // opening balance.
  auto from_march = BuildPartyStatement("Customer", 0, rows, "2026-03-01", "");
  ASSERT_TRUE(from_march.ok());
  EXPECT_EQ(from_march->opening_balance_pesewas, 50);
  EXPECT_EQ(from_march->entries.size(), 2u);
}

// The largest int64_t plus 1 must give an error from both functions. The last check passes the
// large row alone, which still fits, so the refusal is due to the sum and not to the size of one
// amount.
TEST(PartyLedger, SumsTooLargeToHoldAreRefusedNotWrapped) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  const std::vector<LedgerRow> rows = {Invoice("A", "2026-01-01", max),
                                       Invoice("B", "2026-01-02", 1)};
  EXPECT_FALSE(ComputePartyFigures("p1", "Customer", 0, rows).ok());
  EXPECT_FALSE(BuildPartyStatement("Customer", 0, rows, "", "").ok());
  EXPECT_TRUE(ComputePartyFigures("p1", "Customer", 0, {rows[0]}).ok());
}

}  // namespace
}  // namespace lumeno::domain
