// SqlStore: the analytics' sums, each one statement over the synchronised records
// (storage/analytics_queries.h).

#include <cstdlib>

#include "storage/analytics_queries.h"
#include "storage/sql_store_internal.h"

namespace lumeno::storage {
namespace {

// A SUM of quantities: SQLite answers "3.0", PostgreSQL "3".
double Real(const SqlRow& row, std::size_t i) {
  // Reading the sum as text lets one parser serve both engines: "3.0" and "3" both give 3.0, and a
  // null sum gives 0.
  const auto& text = row.OptText(i);
  return text ? std::strtod(text->c_str(), nullptr) : 0;
}

}  // namespace

// Picks the statement of the store's engine.
#define LUMENO_SQL(NAME) (postgres_ ? queries::NAME##Postgres : queries::NAME##Sqlite)

// The bounds go to the statement as text, untouched, so they must have the form in which the
// statement compares dates. The macro changes only the suffix of the query's name: both variants
// must take the same parameters in the same order and answer the same columns, or one engine
// breaks while the other still works.
StatusOr<std::vector<domain::MonthAmount>> SqlStore::SalesByMonth(const std::string& company_id,
                                                                  const std::string& from,
                                                                  const std::string& to) {
  return With<std::vector<domain::MonthAmount>>("sales by month", [&](SqlConnection& c) {
    std::vector<domain::MonthAmount> out;
    for (const auto& r : c.Query(LUMENO_SQL(kSalesByMonth), {company_id, from, to})) {
      // A null sum counts as 0, but the month is read as a required text, so the statement must
      // not answer a null month.
      out.push_back({r.Text(0), r.OptInt(1).value_or(0)});
    }
    return out;
  });
}

// Answers one pair of totals instead of a list, so only the first row is read.
StatusOr<domain::CollectionSums> SqlStore::SalesCollection(const std::string& company_id,
                                                           const std::string& from,
                                                           const std::string& to) {
  return With<domain::CollectionSums>("sales collection", [&](SqlConnection& c) {
    const auto rows = c.Query(LUMENO_SQL(kSalesCollection), {company_id, from, to});
    domain::CollectionSums out;
    // Without a row the sums keep the defaults of CollectionSums; with a row, a null sum becomes
    // 0. Each total is handled by itself, so one may be null while the other is not.
    if (!rows.empty()) {
      out.billed_pesewas = rows.front().OptInt(0).value_or(0);
      out.collected_pesewas = rows.front().OptInt(1).value_or(0);
    }
    return out;
  });
}

StatusOr<std::vector<domain::CustomerRevenue>> SqlStore::TopCustomers(const std::string& company_id,
                                                                      const std::string& from,
                                                                      const std::string& to,
                                                                      int64_t limit) {
  return With<std::vector<domain::CustomerRevenue>>("top customers", [&](SqlConnection& c) {
    std::vector<domain::CustomerRevenue> out;
    // The limit is bound as the fourth parameter and the loop copies every row it gets, so ranking
    // and cutting are left to the statement.
    for (const auto& r : c.Query(LUMENO_SQL(kTopCustomers), {company_id, from, to, limit})) {
      // Columns fill the members of CustomerRevenue by position. Columns 1 and 2 are both
      // integers, so swapping them in the statement or in the struct would still compile and
      // silently exchange the two figures.
      out.push_back({r.Text(0), r.OptInt(1).value_or(0), r.OptInt(2).value_or(0)});
    }
    return out;
  });
}

StatusOr<std::vector<domain::ProductRevenue>> SqlStore::TopProducts(const std::string& company_id,
                                                                    const std::string& from,
                                                                    const std::string& to,
                                                                    int64_t limit) {
  return With<std::vector<domain::ProductRevenue>>("top products", [&](SqlConnection& c) {
    std::vector<domain::ProductRevenue> out;
    for (const auto& r : c.Query(LUMENO_SQL(kTopProducts), {company_id, from, to, limit})) {
      // The quantity goes through Real because it may be fractional and the engines write it
      // differently; the amount in column 1 is a plain integer.
      out.push_back({r.Text(0), r.OptInt(1).value_or(0), Real(r, 2)});
    }
    return out;
  });
}

StatusOr<std::vector<domain::RegionRevenue>> SqlStore::SalesByRegion(const std::string& company_id,
                                                                     const std::string& from,
                                                                     const std::string& to) {
  return With<std::vector<domain::RegionRevenue>>("sales by region", [&](SqlConnection& c) {
    std::vector<domain::RegionRevenue> out;
    for (const auto& r : c.Query(LUMENO_SQL(kSalesByRegion), {company_id, from, to})) {
      // The region is optional: sales without one keep their own row with no name, where Text
      // would demand a value.
      out.push_back({r.OptText(0), r.OptInt(1).value_or(0), r.OptInt(2).value_or(0)});
    }
    return out;
  });
}

StatusOr<std::vector<domain::MonthCash>> SqlStore::CashByMonth(const std::string& company_id,
                                                               const std::string& from,
                                                               const std::string& to) {
  return With<std::vector<domain::MonthCash>>("cash by month", [&](SqlConnection& c) {
    std::vector<domain::MonthCash> out;
    for (const auto& r : c.Query(LUMENO_SQL(kCashByMonth), {company_id, from, to})) {
      // Two integer columns side by side again, so their order must match the members of
      // MonthCash.
      out.push_back({r.Text(0), r.OptInt(1).value_or(0), r.OptInt(2).value_or(0)});
    }
    return out;
  });
}

StatusOr<std::optional<std::string>> SqlStore::FirstCashDate(const std::string& company_id) {
  return With<std::optional<std::string>>("first cash date", [&](SqlConnection& c) {
    const auto rows = c.Query(LUMENO_SQL(kFirstCashDate), {company_id});
    // Two cases end in nullopt: no row at all, and a row whose date is null, as an aggregate such
    // as MIN answers over nothing. Callers need not tell them apart, and a storage failure still
    // arrives separately as the status.
    return rows.empty() ? std::nullopt : rows.front().OptText(0);
  });
}

StatusOr<std::vector<domain::DueBalance>> SqlStore::ReceivablesByDueDate(
    const std::string& company_id) {
  return With<std::vector<domain::DueBalance>>("receivables by due date", [&](SqlConnection& c) {
    std::vector<domain::DueBalance> out;
    for (const auto& r : c.Query(LUMENO_SQL(kReceivablesByDueDate), {company_id})) {
      // A balance without a due date is kept with an empty date, so it still counts among the
      // receivables.
      out.push_back({r.OptText(0), r.OptInt(1).value_or(0)});
    }
    return out;
  });
}

#undef LUMENO_SQL

}  // namespace lumeno::storage
