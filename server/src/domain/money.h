// Money, levies and document totals. Amounts are integer minor units (pesewas for GHS). Every
// division rounds half up (towards +infinity at a tie); products are taken in 128-bit integers, and
// any amount outside the range both the service and the client can represent exactly
// (|amount| <= 2^53 - 1) is an error rather than a wrong figure. The client carries the same
// arithmetic; both are checked against testdata/money-vectors.json.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno::domain {

// 128-bit intermediates keep products of two amounts exact.
__extension__ using Int128 = __int128;

inline constexpr int64_t kMaxExactAmount = 9007199254740991;  // 2^53 - 1

enum class TaxCategory { kStandard, kZeroRated, kExempt };

std::optional<TaxCategory> ParseTaxCategory(std::string_view text);

// The rates in force, as percentages (15 means 15 %).
struct TaxRateSet {
  double vat = 15;
  double nhil = 2.5;
  double getfund = 2.5;
  double covid_levy = 1;
  double flat_rate = 4;
};

struct LineTaxResult {
  int64_t vat_pesewas = 0;
  int64_t nhil_pesewas = 0;
  int64_t getfund_pesewas = 0;
  int64_t covid_levy_pesewas = 0;
  int64_t total_tax_pesewas = 0;
  int64_t line_total_pesewas = 0;
  bool operator==(const LineTaxResult&) const = default;
};

struct TotalsLine {
  double quantity = 0;
  int64_t unit_price_pesewas = 0;
  int64_t discount_pesewas = 0;
  TaxCategory tax_rate = TaxCategory::kStandard;
};

struct DocumentTotals {
  int64_t subtotal_pesewas = 0;
  int64_t vat_pesewas = 0;
  int64_t nhil_pesewas = 0;
  int64_t getfund_pesewas = 0;
  int64_t covid_levy_pesewas = 0;
  int64_t total_pesewas = 0;
  bool operator==(const DocumentTotals&) const = default;
};

// round(numerator / denominator), halves up; denominator > 0. nullopt when out of range.
std::optional<int64_t> RoundDiv(Int128 numerator, int64_t denominator);

// round(quantity x unit amount) on the quantity's decimal value (to a millionth).
std::optional<int64_t> MultiplyQuantity(double quantity, int64_t unit_amount);

// Levies on prices that exclude them; each levy on the net amount independently.
std::optional<LineTaxResult> CalculateLineTax(double quantity, int64_t unit_price_pesewas,
                                              int64_t discount_pesewas, TaxCategory category,
                                              bool flat_rate, const TaxRateSet& rates);

// Levies taken out of prices that include them; the rounding residue lands on VAT alone.
std::optional<LineTaxResult> CalculateLineTaxInclusive(double quantity, int64_t unit_price_pesewas,
                                                       int64_t discount_pesewas,
                                                       TaxCategory category, bool flat_rate,
                                                       const TaxRateSet& rates);

std::optional<DocumentTotals> CalculateTotals(const std::vector<TotalsLine>& lines,
                                              int64_t document_discount_pesewas, bool flat_rate,
                                              bool tax_inclusive, const TaxRateSet& rates);

// Foreign currencies. An exchange rate counts in whole ten-thousandths of a cedi per unit (four
// decimals, halves up) in every conversion, on every path, so a payment gives the same pesewas
// online and offline.

// The rate as those ten-thousandths; 0 for no usable rate.
int64_t RateTenThousandths(double rate);

// round(minor units x rate); a rate of 0 or none leaves the amount unchanged.
std::optional<int64_t> ForeignToPesewas(int64_t minor_units, std::optional<double> rate);

// round(pesewas / rate); a rate of 0 or none leaves the amount unchanged.
std::optional<int64_t> PesewasToForeign(int64_t pesewas, std::optional<double> rate);

// What `foreign_minor_units` paid at `payment_rate` gain over `document_rate`, in pesewas:
// round(F x (payment rate - document rate)), positive for a gain.
std::optional<int64_t> ExchangeGainLoss(int64_t foreign_minor_units, double payment_rate,
                                        double document_rate);

struct ForeignLine {
  double quantity = 0;
  int64_t foreign_unit_price_minor_units = 0;
  int64_t foreign_discount_minor_units = 0;
};

// The document's levies in pesewas, the rate they convert at and whether prices include them.
struct ForeignLevies {
  int64_t levy_pesewas = 0;
  double rate = 0;
  bool tax_inclusive = false;
};

struct ForeignTotals {
  std::vector<int64_t> line_totals_minor_units;
  int64_t foreign_subtotal_minor_units = 0;
  int64_t foreign_levy_minor_units = 0;
  int64_t foreign_total_minor_units = 0;
  bool operator==(const ForeignTotals&) const = default;
};

// Each line's foreign net round(quantity x price) - its discount (never below 0) and their sum;
// the total adds the document's levies converted at its rate (none when prices include them) and
// takes off the document discount, never below 0, so that the foreign total at the rate is the
// cedi total within rounding and paying it settles the document.
std::optional<ForeignTotals> CalculateForeignTotals(const std::vector<ForeignLine>& lines,
                                                    int64_t document_discount_minor_units,
                                                    const ForeignLevies& levies);

struct ForeignPaymentFigures {
  int64_t amount_pesewas = 0;
  int64_t foreign_amount_minor_units = 0;
  int64_t exchange_gain_loss_pesewas = 0;
  bool operator==(const ForeignPaymentFigures&) const = default;
};

// A payment against a foreign document: F = the foreign amount, or without one the cedi amount
// taken to the currency at the payment's rate; its pesewas round(F x rate); its gain or loss
// against the document's rate.
std::optional<ForeignPaymentFigures> ForeignPayment(int64_t amount_pesewas,
                                                    std::optional<int64_t> foreign_minor_units,
                                                    double rate, double document_rate);

struct ForeignAmounts {
  int64_t total_minor_units = 0;
  int64_t paid_minor_units = 0;
};

struct Settlement {
  int64_t balance_pesewas = 0;
  std::optional<int64_t> foreign_balance_minor_units;  // for a document with foreign figures
  bool settled = false;  // nothing is owed: "Paid" once something was paid
  bool operator==(const Settlement&) const = default;
};

// What a document still owes. A cedi document owes its total less what was paid. A foreign
// document owes in its currency: once its foreign balance is paid it is settled and owes no
// cedis either, whatever rounding and the payments' rates left between the cedi total and the
// cedis paid; until then its cedi balance is the total less the cedis paid.
Settlement Settle(int64_t total_pesewas, int64_t paid_pesewas,
                  std::optional<ForeignAmounts> foreign);

// A typed decimal amount in minor units (x 100, halves up); nullopt for anything that is not a
// plain decimal number or is out of range.
std::optional<int64_t> ParseMinorUnits(std::string_view text);

// "GHS 1234.50" for 123450 pesewas.
std::string FormatGhs(int64_t pesewas);

// "GH₵12.34", "$12.34", or "EUR 12.34" for a currency outside the table (GHS and USD, as the
// client's); an empty code means GHS.
std::string FormatCurrency(int64_t minor_units, std::string_view currency_code);

// An exchange rate with the four decimals it counts with ("15.5000").
std::string FormatRate(double rate);

}  // namespace lumeno::domain
