// SqlStore: the tax rates of a company.

#include "storage/queries.h"
#include "storage/sql_store_internal.h"

namespace lumeno::storage {
namespace q = queries;
using domain::TaxRate;

namespace {

// In the order of the tax-rate columns in queries.h.
SqlParams TaxRateParams(const TaxRate& r) {
  // CreateTaxRate and UpdateTaxRate both bind this list, so moving a value shifts the placeholders
  // of the insert and the update alike.
  return {r.id,
          r.company_id,
          r.name,
          r.tax_type,
          r.rate_hundredths,
          r.effective_from,
          Opt(r.effective_to),
          Flag(r.is_active),
          Ms(r.created_at),
          Ms(r.updated_at)};
}

// Reads the columns in the order TaxRateParams binds them, but counted from 0: rate_hundredths is
// bound as $5 and read back as column 4.
TaxRate RowToTaxRate(const SqlRow& row) {
  return {row.Text(0), row.Text(1),    row.Text(2), row.Text(3),    row.Int(4),
          row.Text(5), row.OptText(6), row.Bool(7), TimeAt(row, 8), TimeAt(row, 9)};
}

}  // namespace

// Leaves the transaction to the caller; CreateTaxRate calls it inside one, together with the
// activity entry.
void InsertTaxRate(SqlConnection& c, const TaxRate& rate) {
  c.Execute(q::kInsertTaxRate, TaxRateParams(rate));
}

StatusOr<std::vector<TaxRate>> SqlStore::ListTaxRates(const std::string& company_id,
                                                      const std::optional<std::string>& tax_type,
                                                      const std::optional<bool>& is_active) {
  return With<std::vector<TaxRate>>("list tax rates", [&](SqlConnection& c) {
    std::vector<TaxRate> out;
    // Both filters are bound on each call, set or not, so one statement serves all four
    // combinations of them.
    for (const auto& r : c.Query(q::kListTaxRates, {company_id, Opt(tax_type), Opt(is_active)})) {
      out.push_back(RowToTaxRate(r));
    }
    return out;
  });
}

StatusOr<std::optional<TaxRate>> SqlStore::FindTaxRate(const std::string& company_id,
                                                       const std::string& id) {
  return With<std::optional<TaxRate>>("find tax rate", [&](SqlConnection& c) {
    auto rows = c.Query(q::kFindTaxRate, {company_id, id});
    // A missing rate is a successful lookup holding nullopt; an error status is left for storage
    // failures.
    if (rows.empty()) return std::optional<TaxRate>();
    return std::optional<TaxRate>(RowToTaxRate(rows.front()));
  });
}

Status SqlStore::CreateTaxRate(const TaxRate& rate, const domain::ActivityEntry& activity) {
  return WithStatus("create tax rate", [&](SqlConnection& c) {
    // One transaction holds both inserts, so a failure of either leaves neither a rate without its
    // activity entry nor an entry without its rate.
    InTransaction(c, [&] {
      InsertTaxRate(c, rate);
      InsertActivity(c, activity);
    });
  });
}

Status SqlStore::UpdateTaxRate(const TaxRate& rate, const domain::ActivityEntry& activity) {
  auto changed = With<int64_t>("update tax rate", [&](SqlConnection& c) {
    return InTransaction(c, [&] {
      const int64_t n = c.Execute(q::kUpdateTaxRate, TaxRateParams(rate));
      // The row count decides whether there is anything to log: with 0 rows changed no activity
      // entry is written, and the count travels out of the transaction to become the not-found
      // answer below.
      if (n == 1) InsertActivity(c, activity);
      return n;
    });
  });
  // The storage failure has to be ruled out before the count is dereferenced.
  if (!changed.ok()) return changed.status();
  if (*changed == 0) return NotFound("Tax rate not found");
  return Status::Ok();
}

}  // namespace lumeno::storage
