#pragma once

// Withholding tax: the rules that say what rate applies to a category of expense or a party, the
// certificates issued to parties for the tax withheld from them, and the report by tax period.
// Plain data and pure functions: no JSON, no SQL.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"

namespace lumeno::domain {

// Rates are hundredths of a percent (7.5 % is 750), as for levies.
struct WhtConfiguration {
  std::string id;
  std::string company_id;
  std::optional<std::string> expense_category_name;
  std::optional<std::string> party_id;
  std::optional<std::string> party_name;
  int64_t rate_hundredths = 0;
  std::string effective_from;  // YYYY-MM-DD
  bool is_active = true;
  TimePoint created_at;
};

struct WhtConfigurationInput {
  std::optional<std::string> expense_category_name;
  std::optional<std::string> party_id;
  double rate_percent = 0;
  std::string effective_from;
};

inline constexpr const char kCertificateIssued[] = "Issued";

struct WhtCertificate {
  std::string id;
  std::string company_id;
  int64_t sequence = 0;  // the company's count of certificates, from 1
  std::string certificate_number;
  std::string party_id;
  std::string party_name;
  int64_t gross_amount_pesewas = 0;
  int64_t wht_rate_hundredths = 0;
  int64_t wht_amount_pesewas = 0;
  std::string tax_period;  // YYYY-MM
  std::string status = kCertificateIssued;
  std::string issued_date;  // YYYY-MM-DD
  TimePoint created_at;
};

struct WhtCertificateInput {
  std::string party_id;
  int64_t gross_amount_pesewas = 0;
  double wht_rate_percent = 0;
  std::string tax_period;
  std::string issued_date;
};

// A withholding rate: above 0, at most 100 %, at most two decimals; as hundredths.
StatusOr<int64_t> WhtRateToHundredths(double percent);

// Checks a rule (without its party, which the caller looks up) and copies it onto `out`.
Status ApplyWhtConfigurationInput(const WhtConfigurationInput& input, WhtConfiguration* out);

// Checks a certificate's figures (without its party) and fills the amounts: the tax withheld
// is round(gross x rate / 100), halves up.
Status ApplyWhtCertificateInput(const WhtCertificateInput& input, WhtCertificate* out);

// "WHT-" followed by the sequence padded to at least four digits (WHT-0007).
std::string CertificateNumber(int64_t sequence);

// "YYYY-MM" with a month from 01 to 12.
bool IsTaxPeriod(const std::string& period);

struct WhtPeriodTotals {
  std::string tax_period;
  int64_t gross_amount_pesewas = 0;
  int64_t wht_amount_pesewas = 0;
  int64_t certificate_count = 0;
};

struct WhtReport {
  int64_t total_gross_amount_pesewas = 0;
  int64_t total_wht_amount_pesewas = 0;
  int64_t certificate_count = 0;
  std::vector<WhtPeriodTotals> periods;  // oldest period first
};

// The issued certificates whose tax period falls in the months from `from_date` to `to_date`
// (both YYYY-MM-DD, both months included), totalled by period.
WhtReport BuildWhtReport(const std::vector<WhtCertificate>& certificates,
                         const std::string& from_date, const std::string& to_date);

}  // namespace lumeno::domain
