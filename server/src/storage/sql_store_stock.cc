// SqlStore: the stock ledger. Rows are only ever appended; sums and histories are read from them.

#include "storage/sql_store_internal.h"

namespace lumeno::storage {
namespace {

// An aggregate without GROUP BY yields exactly one row even when nothing matches, and COALESCE
// turns the NULL sum of no rows into 0. Movements of 10 and -3 give 7; an item without movements
// gives 0.
constexpr const char kSumOfItem[] =
    "SELECT CAST(COALESCE(SUM(quantity), 0) AS BIGINT) FROM stock_movements "
    "WHERE company_id = $1 AND item_id = $2";
// Grouping yields no row for an item without movements, so such an item is absent from the result
// and not listed with 0.
constexpr const char kSumsOfCompany[] =
    "SELECT item_id, CAST(SUM(quantity) AS BIGINT) FROM stock_movements WHERE company_id = $1 "
    "GROUP BY item_id";
constexpr const char kInsert[] =
    "INSERT INTO stock_movements (id, company_id, item_id, movement_type, quantity, notes, "
    "created_by_user_id, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)";
// Ordering by seq keeps the history's order independent of the created_at values, which callers
// supply.
constexpr const char kListOfItem[] =
    "SELECT id, company_id, item_id, movement_type, quantity, notes, created_by_user_id, "
    "created_at FROM stock_movements WHERE company_id = $1 AND item_id = $2 ORDER BY seq";

}  // namespace

// Runs on the caller's connection, so inside a sync transaction the sum includes movements that
// transaction has added but not yet committed.
int64_t SumStockMovements(SqlConnection& c, const std::string& company_id,
                          const std::string& item_id) {
  return c.Query(kSumOfItem, {company_id, item_id}).front().Int(0);
}

// Opens no transaction of its own: a movement added during a pushed change is undone with that
// change's savepoint.
void InsertStockMovement(SqlConnection& c, const StockMovement& m) {
  c.Execute(kInsert, {m.id, m.company_id, m.item_id, m.movement_type, m.quantity, Opt(m.notes),
                      Opt(m.created_by_user_id), Ms(m.created_at)});
}

StatusOr<std::map<std::string, int64_t>> SqlStore::StockAdjustments(const std::string& company_id) {
  return With<std::map<std::string, int64_t>>("stock adjustments", [&](SqlConnection& c) {
    std::map<std::string, int64_t> sums;
    for (const auto& row : c.Query(kSumsOfCompany, {company_id})) sums[row.Text(0)] = row.Int(1);
    return sums;
  });
}

StatusOr<std::vector<StockMovement>> SqlStore::ListStockMovements(const std::string& company_id,
                                                                  const std::string& item_id) {
  return With<std::vector<StockMovement>>("stock movements", [&](SqlConnection& c) {
    std::vector<StockMovement> out;
    for (const auto& r : c.Query(kListOfItem, {company_id, item_id})) {
      // Columns are read by position, so this order has to follow the SELECT list of kListOfItem.
      out.push_back({r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Int(4), r.OptText(5),
                     r.OptText(6), TimeAt(r, 7)});
    }
    return out;
  });
}

}  // namespace lumeno::storage
