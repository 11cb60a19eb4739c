/*
 * Lists the foreign-currency payments of a date range with the gain or loss each made against its
 * invoice's rate, and sums them. Build checks the dates, then asks the record store for payments
 * joined to their party and invoice. Each row's JSON payload gives the payment's side and its
 * extras the invoice's side; a row lacking what the sum needs, or with differing currencies, is
 * left out without an error.
 */
#include "reports/exchange_gain_loss.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "domain/exchange_rate.h"
#include "domain/validation.h"

namespace lumeno::reports {
namespace {

using nlohmann::json;

std::optional<double> Number(const json& record, const char* key) {
  const auto it = record.find(key);
  if (it == record.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

// Optional fields are stored as null when absent.
std::string Text(const json& record, const char* key) {
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A joined field arrives as text.
std::optional<double> Number(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text->c_str(), &end);
  // The whole text must be a number: "12.5" is read, while "12.5x" and "abc" count as absent.
  if (end == text->c_str() || *end != '\0') return std::nullopt;
  return v;
}

}  // namespace

StatusOr<GainLossReport> ExchangeGainLossReport::Build(const std::string& company_id,
                                                       const std::string& from_date,
                                                       const std::string& to_date) {
  if (!domain::IsDate(from_date) || !domain::IsDate(to_date)) {
    return ValidationError("fromDate and toDate must be dates (YYYY-MM-DD)");
  }
  // Plain text comparison orders dates of this form correctly; equal dates pass and give a one-day
  // report.
  if (from_date > to_date) return ValidationError("fromDate must not be after toDate");
  storage::RecordListQuery q;
  q.company_id = company_id;
  q.entity_type = "payment";
  q.joins = {{"party", "party", "partyId"}, {"document", "invoice", "invoiceId"}};
  q.conditions = {{"paymentDate", storage::RecordCondition::Op::kAtLeast, from_date},
                  {"paymentDate", storage::RecordCondition::Op::kAtMost, to_date}};
  q.order = {{"paymentDate"}, {"createdAt"}};
  // The loop reads these by position, extras[0] to extras[3], so this order and the indexes there
  // must change together.
  q.extra_fields = {"party.name", "document.invoiceNumber", "document.exchangeRate",
                    "document.currencyCode"};
  auto listed = store_.ListSyncRecords(q);
  if (!listed.ok()) return listed.status();

  GainLossReport report;
  for (const auto& row : listed->records) {
    // With exceptions off, a malformed payload parses to a value that is not an object, so a bad
    // row is skipped and the rest still reported.
    const auto p = json::parse(row.payload, nullptr, false);
    if (!p.is_object()) continue;
    const std::string currency = Text(p, "currencyCode");
    const auto foreign = p.find("foreignAmountMinorUnits");
    const auto payment_rate = Number(p, "exchangeRate");
    const auto invoice_rate = Number(row.extras[2]);
    // Only a foreign payment against a document in the same foreign currency has a gain or loss.
    if (currency.empty() || currency == domain::kHomeCurrency || row.extras[3] != currency ||
        foreign == p.end() || !foreign->is_number_integer() || !payment_rate || !invoice_rate) {
      continue;
    }
    GainLossEntry e;
    e.payment_id = Text(p, "id");
    e.date = Text(p, "paymentDate");
    e.party_name = row.extras[0].value_or("");
    e.invoice_number = row.extras[1].value_or("");
    e.currency_code = currency;
    e.foreign_amount_minor_units = foreign->get<int64_t>();
    e.invoice_rate = *invoice_rate;
    e.payment_rate = *payment_rate;
    const auto gain = domain::RealisedGainLoss(e.foreign_amount_minor_units, e.invoice_rate,
                                               e.payment_rate, Text(p, "direction") != "Out");
    if (!gain) continue;  // a rate of 0 or less converts nothing
    e.gain_loss_pesewas = *gain;
    if (*gain >= 0) {
      report.total_gain_pesewas += *gain;
    } else {
      // Subtracting a negative gain makes this total grow: gains of 500 and -300 give 500 gained,
      // 300 lost and a net of 200.
      report.total_loss_pesewas -= *gain;
    }
    report.entries.push_back(std::move(e));
  }
  report.net_gain_loss_pesewas = report.total_gain_pesewas - report.total_loss_pesewas;
  return report;
}

}  // namespace lumeno::reports
