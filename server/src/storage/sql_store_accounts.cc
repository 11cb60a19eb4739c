// SqlStore: the sums of the payments and expenses that moved money through each account, read
// from the synchronised records' JSON (json_extract on SQLite, jsonb ->> on PostgreSQL).

#include "storage/sql_store_internal.h"

namespace lumeno::storage {
namespace {

// Both engines share this text, so they answer the same six columns in the same order, which
// ListAccountMovements reads by index 0 to 5. GROUP BY counts positions: a new plain column ahead
// of the sums must join that list and shifts the indexes. COALESCE is needed because a group
// without foreign amounts sums to null, and the outer casts turn PostgreSQL's wider SUM type back
// into a 64-bit integer.
#define LUMENO_ACCOUNT_SUMS(F, INT) \
  "SELECT " F("accountId") ", entity_type, " F("direction") ", " F(                             \
      "currencyCode") ", CAST(SUM(" INT("amountPesewas") ") AS BIGINT), CAST(COALESCE(SUM(" INT( \
      "foreignAmountMinorUnits") "), 0) AS BIGINT) FROM sync_records WHERE company_id = $1 AND " \
      "is_deleted = 0 AND entity_type IN ('payment', 'expense') GROUP BY 1, 2, 3, 4"

#define LUMENO_SQLITE_FIELD(NAME) "json_extract(payload, '$." NAME "')"
#define LUMENO_SQLITE_INT(NAME) "CAST(json_extract(payload, '$." NAME "') AS INTEGER)"
#define LUMENO_PG_FIELD(NAME) "(payload::jsonb ->> '" NAME "')"
#define LUMENO_PG_INT(NAME) "CAST(payload::jsonb ->> '" NAME "' AS BIGINT)"

constexpr const char kAccountSumsSqlite[] =
    LUMENO_ACCOUNT_SUMS(LUMENO_SQLITE_FIELD, LUMENO_SQLITE_INT);
constexpr const char kAccountSumsPostgres[] = LUMENO_ACCOUNT_SUMS(LUMENO_PG_FIELD, LUMENO_PG_INT);

#undef LUMENO_ACCOUNT_SUMS
#undef LUMENO_SQLITE_FIELD
#undef LUMENO_SQLITE_INT
#undef LUMENO_PG_FIELD
#undef LUMENO_PG_INT

}  // namespace

StatusOr<std::vector<domain::AccountMovementSum>> SqlStore::ListAccountMovements(
    const std::string& company_id) {
  using Sum = domain::AccountMovementSum;
  return With<std::vector<Sum>>("account movements", [&](SqlConnection& c) {
    std::vector<Sum> out;
    const char* sql = postgres_ ? kAccountSumsPostgres : kAccountSumsSqlite;
    for (const auto& r : c.Query(sql, {company_id})) {
      Sum s;
      // Records without an account form a group of their own; it is kept under an empty id, not
      // dropped.
      s.account_id = r.OptText(0).value_or("");
      if (r.Text(1) == "expense") {
        s.kind = Sum::Kind::kExpense;
      } else {
        // Only the exact text "Out" makes a payment outgoing; a missing or different direction
        // counts as incoming.
        s.kind =
            r.OptText(2).value_or("") == "Out" ? Sum::Kind::kPaymentOut : Sum::Kind::kPaymentIn;
      }
      // Stays optional, so a group without a currency code remains distinct from one that names
      // its currency.
      s.currency_code = r.OptText(3);
      s.amount_pesewas = r.OptInt(4).value_or(0);
      s.foreign_minor_units = r.OptInt(5).value_or(0);
      out.push_back(std::move(s));
    }
    return out;
  });
}

}  // namespace lumeno::storage
