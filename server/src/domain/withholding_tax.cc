/*
 * Checks withholding tax settings and certificates, calculates the tax withheld and totals issued
 * certificates by month. Both Apply functions convert the rate through WhtRateToHundredths and
 * write to their output only once everything has passed. BuildWhtReport then works from the stored
 * certificate amounts and does not calculate the tax again.
 */
#include "domain/withholding_tax.h"

#include <cmath>
#include <map>

#include "domain/money.h"
#include "domain/validation.h"

namespace lumeno::domain {

StatusOr<int64_t> WhtRateToHundredths(double percent) {
  // Unlike an ordinary tax rate, zero is refused here. The finite test also stops NaN, which the
  // two comparisons would let through.
  if (!std::isfinite(percent) || percent <= 0 || percent > 100) {
    return ValidationError("The withholding rate must be above 0 and at most 100");
  }
  const double scaled = percent * 100;
  const double whole = std::round(scaled);
  // The tolerance absorbs binary rounding in a typed decimal such as 2.53, while 7.555 lies half a
  // hundredth off and is refused.
  if (std::fabs(scaled - whole) > 1e-6) {
    return ValidationError("The withholding rate may have at most two decimals");
  }
  return static_cast<int64_t>(whole);
}

namespace {

// Turns blank text into nullopt, so an empty form field and an absent one are stored alike.
std::optional<std::string> CleanOptional(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  std::string t = Trim(*s);
  if (t.empty()) return std::nullopt;
  return t;
}

}  // namespace

Status ApplyWhtConfigurationInput(const WhtConfigurationInput& input, WhtConfiguration* out) {
  auto rate = WhtRateToHundredths(input.rate_percent);
  if (!rate.ok()) return rate.status();
  if (!IsDate(input.effective_from)) {
    return ValidationError("effectiveFrom must be a date (YYYY-MM-DD)");
  }
  // Cleaned before the length check, so surrounding spaces do not count towards the 200 bytes.
  const auto category = CleanOptional(input.expense_category_name);
  if (category && (category->size() > 200 || !IsCleanText(*category))) {
    return ValidationError("expenseCategoryName must be at most 200 characters of text");
  }
  out->expense_category_name = category;
  out->party_id = CleanOptional(input.party_id);
  out->rate_hundredths = *rate;
  out->effective_from = input.effective_from;
  return Status::Ok();
}

// Adding a first day lets IsDate check the year and month: "2024-02" passes and "2024-13" fails.
bool IsTaxPeriod(const std::string& period) { return period.size() == 7 && IsDate(period + "-01"); }

Status ApplyWhtCertificateInput(const WhtCertificateInput& input, WhtCertificate* out) {
  if (input.gross_amount_pesewas <= 0 || input.gross_amount_pesewas > kMaxExactAmount) {
    return ValidationError("grossAmountPesewas must be an amount above 0");
  }
  auto rate = WhtRateToHundredths(input.wht_rate_percent);
  if (!rate.ok()) return rate.status();
  if (!IsTaxPeriod(input.tax_period)) {
    return ValidationError("taxPeriod must be a month (YYYY-MM)");
  }
  if (!IsDate(input.issued_date)) return ValidationError("issuedDate must be a date (YYYY-MM-DD)");
  // Hundredths of a percent: the rate's denominator is 100 x 100.
  const auto amount = RoundDiv(static_cast<Int128>(input.gross_amount_pesewas) * *rate, 10000);
  // A gross of 20000 pesewas at 7.5 % is 20000 x 750 / 10000 = 1500 pesewas. The product is formed
  // in 128 bits, so it cannot overflow before the division.
  if (!amount) return ValidationError("grossAmountPesewas is too large");
  out->gross_amount_pesewas = input.gross_amount_pesewas;
  out->wht_rate_hundredths = *rate;
  out->wht_amount_pesewas = *amount;
  out->tax_period = input.tax_period;
  out->issued_date = input.issued_date;
  return Status::Ok();
}

std::string CertificateNumber(int64_t sequence) {
  std::string digits = std::to_string(sequence);
  // Pads to at least four digits and never cuts: 7 gives "WHT-0007" and 12345 gives "WHT-12345".
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return "WHT-" + digits;
}

WhtReport BuildWhtReport(const std::vector<WhtCertificate>& certificates,
                         const std::string& from_date, const std::string& to_date) {
  // The range works in whole months: 2024-03-15 to 2024-05-02 takes in all certificates for March,
  // April and May.
  const std::string first = from_date.substr(0, 7);
  const std::string last = to_date.substr(0, 7);
  std::map<std::string, WhtPeriodTotals> by_period;
  WhtReport report;
  for (const auto& c : certificates) {
    // YYYY-MM texts order like the months they name, so plain string comparison is enough; both
    // end months are included.
    if (c.status != kCertificateIssued || c.tax_period < first || c.tax_period > last) continue;
    auto& p = by_period[c.tax_period];
    p.tax_period = c.tax_period;
    p.gross_amount_pesewas += c.gross_amount_pesewas;
    p.wht_amount_pesewas += c.wht_amount_pesewas;
    ++p.certificate_count;
    report.total_gross_amount_pesewas += c.gross_amount_pesewas;
    report.total_wht_amount_pesewas += c.wht_amount_pesewas;
    ++report.certificate_count;
  }
  // The map is ordered by its key, so the periods come out oldest first, whatever order the
  // certificates arrived in. Months without an issued certificate have no entry.
  for (auto& [period, totals] : by_period) report.periods.push_back(totals);
  return report;
}

}  // namespace lumeno::domain
