// SqlStore: the exchange rates of a company.

#include "storage/sql_store_internal.h"

namespace lumeno::storage {
using domain::ExchangeRate;

namespace {

// One column list for the insert and the three selects. RowToExchangeRate reads it as indexes 0 to
// 8, and SetExchangeRate binds it as $1 to $9, so a change here reaches both.
#define LUMENO_EXCHANGE_RATE_COLUMNS                                                        \
  "id, company_id, from_currency_code, to_currency_code, rate_millionths, effective_date, " \
  "source, created_at, updated_at"

// A second rate for the same pair and day replaces only the rate, its source and updated_at. The
// row keeps its first id and created_at, and the new ones are discarded.
constexpr const char kUpsertExchangeRate[] =
    "INSERT INTO exchange_rates (" LUMENO_EXCHANGE_RATE_COLUMNS
    ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
    "ON CONFLICT (company_id, from_currency_code, to_currency_code, effective_date) DO UPDATE "
    "SET rate_millionths = excluded.rate_millionths, source = excluded.source, "
    "updated_at = excluded.updated_at";
constexpr const char kFindExchangeRateOfDay[] =
    "SELECT " LUMENO_EXCHANGE_RATE_COLUMNS
    " FROM exchange_rates WHERE company_id = $1 AND from_currency_code = $2 "
    "AND to_currency_code = $3 AND effective_date = $4";
constexpr const char kListExchangeRates[] =
    "SELECT " LUMENO_EXCHANGE_RATE_COLUMNS
    " FROM exchange_rates WHERE company_id = $1 "
    "ORDER BY effective_date DESC, from_currency_code, to_currency_code";
// The newest rate on or before the day wins. With rates from the 1st and the 10th of a month, the
// 5th gets the rate of the 1st and the 10th gets its own; a day before the first rate gets none.
// Dates are bound as text, so they need a form whose text order is the date order, year first with
// fixed widths.
constexpr const char kFindEffectiveExchangeRate[] =
    "SELECT " LUMENO_EXCHANGE_RATE_COLUMNS
    " FROM exchange_rates WHERE company_id = $1 AND from_currency_code = $2 "
    "AND to_currency_code = $3 AND effective_date <= $4 "
    "ORDER BY effective_date DESC LIMIT 1";
#undef LUMENO_EXCHANGE_RATE_COLUMNS

// The rate is a whole number of millionths, which avoids rounding in storage: 1.25 is kept as
// 1250000.
ExchangeRate RowToExchangeRate(const SqlRow& row) {
  return {row.Text(0), row.Text(1),    row.Text(2),    row.Text(3),   row.Int(4),
          row.Text(5), row.OptText(6), TimeAt(row, 7), TimeAt(row, 8)};
}

std::optional<ExchangeRate> FirstRate(const std::vector<SqlRow>& rows) {
  if (rows.empty()) return std::nullopt;
  return RowToExchangeRate(rows.front());
}

}  // namespace

StatusOr<std::vector<ExchangeRate>> SqlStore::ListExchangeRates(const std::string& company_id) {
  return With<std::vector<ExchangeRate>>("list exchange rates", [&](SqlConnection& c) {
    std::vector<ExchangeRate> out;
    for (const auto& r : c.Query(kListExchangeRates, {company_id})) {
      out.push_back(RowToExchangeRate(r));
    }
    return out;
  });
}

StatusOr<ExchangeRate> SqlStore::SetExchangeRate(const ExchangeRate& rate,
                                                 const domain::ActivityEntry& activity) {
  return With<ExchangeRate>("set exchange rate", [&](SqlConnection& c) {
    return InTransaction(c, [&] {
      c.Execute(kUpsertExchangeRate,
                {rate.id, rate.company_id, rate.from_currency_code, rate.to_currency_code,
                 rate.rate_millionths, rate.effective_date, Opt(rate.source), Ms(rate.created_at),
                 Ms(rate.updated_at)});
      InsertActivity(c, activity);
      // The row is read back because, after a conflict, the stored id and created_at differ from
      // those in the argument. Dereferencing relies on the upsert just above: in the same
      // transaction, a row for this company, pair and day exists. The lookup must therefore use
      // the same four values as the conflict key.
      return *FirstRate(c.Query(
          kFindExchangeRateOfDay,
          {rate.company_id, rate.from_currency_code, rate.to_currency_code, rate.effective_date}));
    });
  });
}

StatusOr<std::optional<ExchangeRate>> SqlStore::FindEffectiveExchangeRate(
    const std::string& company_id, const std::string& from, const std::string& to,
    const std::string& on_date) {
  return With<std::optional<ExchangeRate>>("find effective exchange rate", [&](SqlConnection& c) {
    // Nullopt means that no rate applies yet on that day; only the given direction is searched,
    // never the reverse pair.
    return FirstRate(c.Query(kFindEffectiveExchangeRate, {company_id, from, to, on_date}));
  });
}

}  // namespace lumeno::storage
