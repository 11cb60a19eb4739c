// SqlStore: withholding-tax rules and certificates.

#include "storage/sql_store_internal.h"

namespace lumeno::storage {
using domain::WhtCertificate;
using domain::WhtConfiguration;

namespace {

// The insert and the select share this list, so its order fixes both the $1..$9 values bound on
// insert and the 0-based positions RowToConfiguration reads. A column added or moved here has to
// change in both of those places too.
#define LUMENO_WHT_CONFIGURATION_COLUMNS                                                           \
  "id, company_id, expense_category_name, party_id, party_name, rate_hundredths, effective_from, " \
  "is_active, created_at"
// Thirteen columns, bound in this order as $1..$13 and read back one lower: sequence stands third,
// so it is bound as $3 and read as column 2.
#define LUMENO_WHT_CERTIFICATE_COLUMNS                                                         \
  "id, company_id, sequence, certificate_number, party_id, party_name, gross_amount_pesewas, " \
  "wht_rate_hundredths, wht_amount_pesewas, tax_period, status, issued_date, created_at"

constexpr const char kInsertWhtConfiguration[] =
    "INSERT INTO wht_configurations (" LUMENO_WHT_CONFIGURATION_COLUMNS
    ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)";
// Rules with the latest effective_from come first; created_at and then id settle ties, so equal
// dates list in the same order each time.
constexpr const char kListWhtConfigurations[] =
    "SELECT " LUMENO_WHT_CONFIGURATION_COLUMNS
    " FROM wht_configurations WHERE company_id = $1 ORDER BY effective_from DESC, created_at, id";
constexpr const char kDeleteWhtConfiguration[] =
    "DELETE FROM wht_configurations WHERE company_id = $1 AND id = $2";
constexpr const char kInsertWhtCertificate[] =
    "INSERT INTO wht_certificates (" LUMENO_WHT_CERTIFICATE_COLUMNS
    ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)";
// MAX over no rows is NULL, which COALESCE turns into 0, so a company's first certificate gets 1;
// when its highest sequence is 7, the next is 8. Each company counts on its own.
constexpr const char kNextWhtSequence[] =
    "SELECT COALESCE(MAX(sequence), 0) + 1 FROM wht_certificates WHERE company_id = $1";
constexpr const char kListWhtCertificates[] =
    "SELECT " LUMENO_WHT_CERTIFICATE_COLUMNS
    " FROM wht_certificates WHERE company_id = $1 ORDER BY sequence DESC";
#undef LUMENO_WHT_CONFIGURATION_COLUMNS
#undef LUMENO_WHT_CERTIFICATE_COLUMNS

// Columns are read by position, not by name, so the indexes must follow the column list above. The
// category and party fields go through OptText because a rule may leave them unset.
WhtConfiguration RowToConfiguration(const SqlRow& row) {
  WhtConfiguration c;
  c.id = row.Text(0);
  c.company_id = row.Text(1);
  c.expense_category_name = row.OptText(2);
  c.party_id = row.OptText(3);
  c.party_name = row.OptText(4);
  c.rate_hundredths = row.Int(5);
  c.effective_from = row.Text(6);
  c.is_active = row.Bool(7);
  c.created_at = TimeAt(row, 8);
  return c;
}

WhtCertificate RowToCertificate(const SqlRow& row) {
  WhtCertificate c;
  c.id = row.Text(0);
  c.company_id = row.Text(1);
  c.sequence = row.Int(2);
  c.certificate_number = row.Text(3);
  c.party_id = row.Text(4);
  c.party_name = row.Text(5);
  c.gross_amount_pesewas = row.Int(6);
  c.wht_rate_hundredths = row.Int(7);
  c.wht_amount_pesewas = row.Int(8);
  c.tax_period = row.Text(9);
  c.status = row.Text(10);
  c.issued_date = row.Text(11);
  c.created_at = TimeAt(row, 12);
  return c;
}

}  // namespace

StatusOr<std::vector<WhtConfiguration>> SqlStore::ListWhtConfigurations(
    const std::string& company_id) {
  return With<std::vector<WhtConfiguration>>("list wht configurations", [&](SqlConnection& c) {
    std::vector<WhtConfiguration> out;
    for (const auto& r : c.Query(kListWhtConfigurations, {company_id})) {
      out.push_back(RowToConfiguration(r));
    }
    return out;
  });
}

// The rule and its activity entry are written in one transaction, so a failure of either insert
// leaves neither behind.
Status SqlStore::CreateWhtConfiguration(const WhtConfiguration& w,
                                        const domain::ActivityEntry& activity) {
  return WithStatus("create wht configuration", [&](SqlConnection& c) {
    InTransaction(c, [&] {
      c.Execute(kInsertWhtConfiguration, {w.id, w.company_id, Opt(w.expense_category_name),
                                          Opt(w.party_id), Opt(w.party_name), w.rate_hundredths,
                                          w.effective_from, Flag(w.is_active), Ms(w.created_at)});
      InsertActivity(c, activity);
    });
  });
}

Status SqlStore::DeleteWhtConfiguration(const std::string& company_id, const std::string& id,
                                        const domain::ActivityEntry& activity) {
  // The row count is carried out of the transaction, so that "nothing matched" can be told apart
  // from a storage failure afterwards.
  auto deleted = With<int64_t>("delete wht configuration", [&](SqlConnection& c) {
    return InTransaction(c, [&] {
      const int64_t n = c.Execute(kDeleteWhtConfiguration, {company_id, id});
      // The entry is logged only when a row was really removed. An id that belongs to another
      // company matches nothing, gives 0 and leaves no trace in the log.
      if (n == 1) InsertActivity(c, activity);
      return n;
    });
  });
  // The status has to be checked first, because the count exists only when the transaction
  // succeeded.
  if (!deleted.ok()) return deleted.status();
  if (*deleted == 0) return NotFound("WHT configuration not found");
  return Status::Ok();
}

StatusOr<std::vector<WhtCertificate>> SqlStore::ListWhtCertificates(const std::string& company_id) {
  return With<std::vector<WhtCertificate>>("list wht certificates", [&](SqlConnection& c) {
    std::vector<WhtCertificate> out;
    for (const auto& r : c.Query(kListWhtCertificates, {company_id})) {
      out.push_back(RowToCertificate(r));
    }
    return out;
  });
}

StatusOr<WhtCertificate> SqlStore::CreateWhtCertificate(const WhtCertificate& certificate,
                                                        const domain::ActivityEntry& activity) {
  // Two concurrent issues may take the same sequence; the unique key refuses the second, which
  // then takes the next one.
  StatusOr<WhtCertificate> made = InternalError();
  // Only a conflict is worth another try, since a new attempt reads a new sequence; success or
  // another error ends the loop. After five conflicts the last one is returned. A clash on the
  // certificate's own id would repeat each time, as the id does not change between attempts.
  for (int attempt = 0; attempt < 5; ++attempt) {
    made = With<WhtCertificate>("create wht certificate", [&](SqlConnection& c) {
      return InTransaction(c, [&] {
        // Each attempt starts from a fresh copy, and whatever sequence and number the caller put
        // in the certificate are overwritten.
        WhtCertificate w = certificate;
        // An aggregate without GROUP BY yields one row even for an empty table, so front() has a
        // row to read.
        w.sequence = c.Query(kNextWhtSequence, {w.company_id}).front().Int(0);
        // The printed number is derived from the sequence, so both move together on a retry.
        w.certificate_number = domain::CertificateNumber(w.sequence);
        c.Execute(kInsertWhtCertificate,
                  {w.id, w.company_id, w.sequence, w.certificate_number, w.party_id, w.party_name,
                   w.gross_amount_pesewas, w.wht_rate_hundredths, w.wht_amount_pesewas,
                   w.tax_period, w.status, w.issued_date, Ms(w.created_at)});
        // Being in the same transaction as the certificate, the entry of a refused attempt is
        // undone with it, and retries do not pile up entries.
        InsertActivity(c, activity);
        // The caller gets the copy with the assigned sequence and number, not its own input.
        return w;
      });
    });
    if (made.ok() || made.status().code() != ErrorCode::kConflict) break;
  }
  return made;
}

}  // namespace lumeno::storage
