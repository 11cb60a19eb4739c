// The party ledger's edges that the worked example does not reach: ordering within a day, open
// periods, and sums too large to hold.

#include "domain/party_ledger.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumeno::domain {
namespace {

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

TEST(PartyLedger, RowsOfOneDayFollowTheirCreationTimeAndAnOpenPeriodTakesEverything) {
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

  auto from_march = BuildPartyStatement("Customer", 0, rows, "2026-03-01", "");
  ASSERT_TRUE(from_march.ok());
  EXPECT_EQ(from_march->opening_balance_pesewas, 50);
  EXPECT_EQ(from_march->entries.size(), 2u);
}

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
