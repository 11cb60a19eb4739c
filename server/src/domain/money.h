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

// round(minor units x rate); a rate of 0 or none leaves the amount unchanged.
std::optional<int64_t> ForeignToPesewas(int64_t minor_units, std::optional<double> rate);

struct ForeignLine {
  double quantity = 0;
  int64_t foreign_unit_price_minor_units = 0;
  int64_t foreign_discount_minor_units = 0;
};

struct ForeignTotals {
  std::vector<int64_t> line_totals_minor_units;
  int64_t foreign_subtotal_minor_units = 0;
  int64_t foreign_total_minor_units = 0;
  bool operator==(const ForeignTotals&) const = default;
};

std::optional<ForeignTotals> CalculateForeignTotals(const std::vector<ForeignLine>& lines,
                                                    int64_t document_discount_minor_units);

// A typed decimal amount in minor units (x 100, halves up); nullopt for anything that is not a
// plain decimal number or is out of range.
std::optional<int64_t> ParseMinorUnits(std::string_view text);

// "GHS 1234.50" for 123450 pesewas.
std::string FormatGhs(int64_t pesewas);

}  // namespace lumeno::domain
