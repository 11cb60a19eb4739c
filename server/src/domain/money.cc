/*
 * Does the money arithmetic in whole minor units, so that amounts do not drift as binary fractions
 * would. Quantities, percentages and rates arrive as doubles, are turned into scaled integers by
 * RoundScaled, multiplied in 128 bits and brought back by RoundDiv. A figure beyond
 * kMaxExactAmount becomes nullopt, which Add passes on, so a caller can test the final sum instead
 * of each step. Line amounts feed the tax functions, whose rounded results CalculateTotals adds
 * up; the foreign currency functions use the same helpers.
 */
#include "domain/money.h"

#include <cmath>

namespace lumeno::domain {
namespace {

constexpr int64_t kPercentDenominator = 10'000;  // rates in hundredths of a percent
constexpr int64_t kQuantityScale = 1'000'000;    // quantities to a millionth
constexpr int64_t kRateScale = 10'000;           // exchange rates to four decimals

bool InRange(Int128 value) { return value >= -kMaxExactAmount && value <= kMaxExactAmount; }

// Nearest integer with ties towards +infinity, exactly as the client's Math.round.
int64_t RoundScaled(double value) {
  // The fraction is compared with 0.5 because adding 0.5 before flooring can itself round up: the
  // largest double below 0.5 would become 1. By this rule 2.5 gives 3 and -2.5 gives -2. The value
  // must fit in int64_t, which callers ensure by limiting quantities and rates.
  const double floor = std::floor(value);
  return static_cast<int64_t>(value - floor >= 0.5 ? floor + 1 : floor);
}

int64_t Hundredths(double percent) { return RoundScaled(percent * 100); }

std::optional<int64_t> Levy(int64_t amount, double percent) {
  // 10,000 pesewas at 2.5 percent is 10,000 x 250 / 10,000 = 250.
  return RoundDiv(static_cast<Int128>(amount) * Hundredths(percent), kPercentDenominator);
}

std::optional<int64_t> Add(std::optional<int64_t> a, std::optional<int64_t> b) {
  // A missing operand makes the sum missing, which is what lets nested sums be checked once at the
  // end.
  if (!a || !b) return std::nullopt;
  const Int128 sum = static_cast<Int128>(*a) + *b;
  if (!InRange(sum)) return std::nullopt;
  return static_cast<int64_t>(sum);
}

std::optional<int64_t> LineAmount(double quantity, int64_t unit_price, int64_t discount) {
  const auto gross = MultiplyQuantity(quantity, unit_price);
  if (!gross) return std::nullopt;
  const Int128 net = static_cast<Int128>(*gross) - discount;
  if (!InRange(net)) return std::nullopt;
  // A discount larger than the line gives 0, not a negative amount: 2.5 units at 1,000 less 300 is
  // 2,200, and less 3,000 is 0.
  return net > 0 ? static_cast<int64_t>(net) : 0;
}

LineTaxResult Untaxed(int64_t amount) {
  LineTaxResult result;
  result.line_total_pesewas = amount;
  return result;
}

// round(gross / (1 + rate / 100)) with the rate in hundredths of a percent.
std::optional<int64_t> NetOfLevies(int64_t gross, int64_t rate_hundredths) {
  // A gross of 12,100 at a combined 21 percent gives 12,100 x 10,000 / 12,100 = 10,000.
  return RoundDiv(static_cast<Int128>(gross) * kPercentDenominator,
                  kPercentDenominator + rate_hundredths);
}

}  // namespace

std::optional<TaxCategory> ParseTaxCategory(std::string_view text) {
  if (text == "Standard") return TaxCategory::kStandard;
  if (text == "ZeroRated") return TaxCategory::kZeroRated;
  if (text == "Exempt") return TaxCategory::kExempt;
  return std::nullopt;
}

std::optional<int64_t> RoundDiv(Int128 numerator, int64_t denominator) {
  // Computes floor((2n + d) / 2d), which is n / d rounded to the nearest integer with ties
  // upwards, without any floating point. The denominator must be positive. For -5 / 2 this is -8 /
  // 4 = -2, so -2.5 rounds up to -2.
  const Int128 twice = 2 * numerator + denominator;
  const Int128 divisor = static_cast<Int128>(2) * denominator;
  Int128 quotient = twice / divisor;  // truncates towards zero
  // Division truncates towards zero, so an inexact negative quotient is lowered by one to get the
  // floor: -7 / 4 becomes -10 / 8, which truncates to -1 and is corrected to -2.
  if (twice % divisor != 0 && twice < 0) --quotient;
  if (!InRange(quotient)) return std::nullopt;
  return static_cast<int64_t>(quotient);
}

std::optional<int64_t> MultiplyQuantity(double quantity, int64_t unit_amount) {
  // The limit keeps the quantity in millionths at or below 1e18, which fits in int64_t.
  if (!std::isfinite(quantity) || std::fabs(quantity) > 1e12) return std::nullopt;
  const int64_t millionths = RoundScaled(quantity * kQuantityScale);
  return RoundDiv(static_cast<Int128>(millionths) * unit_amount, kQuantityScale);
}

std::optional<LineTaxResult> CalculateLineTax(double quantity, int64_t unit_price_pesewas,
                                              int64_t discount_pesewas, TaxCategory category,
                                              bool flat_rate, const TaxRateSet& rates) {
  const auto net = LineAmount(quantity, unit_price_pesewas, discount_pesewas);
  if (!net) return std::nullopt;
  // Zero-rated and exempt lines come out alike: no levies, and a total equal to the net amount.
  if (category != TaxCategory::kStandard) return Untaxed(*net);
  if (flat_rate) {
    const auto flat = Levy(*net, rates.flat_rate);
    const auto total = Add(net, flat);
    if (!total) return std::nullopt;
    LineTaxResult result = Untaxed(*total);
    // The flat rate replaces the separate levies and is reported in the VAT field; the other levy
    // fields keep their defaults.
    result.vat_pesewas = result.total_tax_pesewas = *flat;
    return result;
  }
  // Each levy is taken on the net amount, never on top of another levy, and is rounded by itself.
  const auto vat = Levy(*net, rates.vat);
  const auto nhil = Levy(*net, rates.nhil);
  const auto getfund = Levy(*net, rates.getfund);
  const auto covid = Levy(*net, rates.covid_levy);
  const auto tax = Add(Add(vat, nhil), Add(getfund, covid));
  const auto total = Add(net, tax);
  // If any levy were missing, the total would be too, so this one test covers the values read
  // below.
  if (!total) return std::nullopt;
  return LineTaxResult{*vat, *nhil, *getfund, *covid, *tax, *total};
}

std::optional<LineTaxResult> CalculateLineTaxInclusive(double quantity, int64_t unit_price_pesewas,
                                                       int64_t discount_pesewas,
                                                       TaxCategory category, bool flat_rate,
                                                       const TaxRateSet& rates) {
  const auto gross = LineAmount(quantity, unit_price_pesewas, discount_pesewas);
  if (!gross) return std::nullopt;
  if (category != TaxCategory::kStandard) return Untaxed(*gross);
  if (flat_rate) {
    const auto net = NetOfLevies(*gross, Hundredths(rates.flat_rate));
    if (!net) return std::nullopt;
    LineTaxResult result = Untaxed(*gross);
    // Tax is the difference, not a fresh percentage, so net and tax add up to the price exactly.
    result.vat_pesewas = result.total_tax_pesewas = *gross - *net;
    return result;
  }
  // The levies share one base, so their rates are added first and the net amount is found by a
  // single division.
  const int64_t combined = Hundredths(rates.vat) + Hundredths(rates.nhil) +
                           Hundredths(rates.getfund) + Hundredths(rates.covid_levy);
  const auto net = NetOfLevies(*gross, combined);
  if (!net) return std::nullopt;
  const auto nhil = Levy(*net, rates.nhil);
  const auto getfund = Levy(*net, rates.getfund);
  const auto covid = Levy(*net, rates.covid_levy);
  if (!nhil || !getfund || !covid) return std::nullopt;
  const int64_t tax = *gross - *net;
  // With rates of 15, 2.5, 2.5 and 1 percent, a gross of 500 has a net of 413 and a tax of 87. The
  // three smaller levies are 10, 10 and 4, which leaves 63 for VAT where 15 percent of 413 would
  // round to 62.
  const int64_t vat = tax - *nhil - *getfund - *covid;  // VAT takes the rounding residue
  return LineTaxResult{vat, *nhil, *getfund, *covid, tax, *gross};
}

std::optional<DocumentTotals> CalculateTotals(const std::vector<TotalsLine>& lines,
                                              int64_t document_discount_pesewas, bool flat_rate,
                                              bool tax_inclusive, const TaxRateSet& rates) {
  // The sums start at zero, so a document without lines has zero totals instead of failing.
  std::optional<int64_t> subtotal = 0, vat = 0, nhil = 0, getfund = 0, covid = 0;
  for (const TotalsLine& line : lines) {
    const auto result =
        tax_inclusive
            ? CalculateLineTaxInclusive(line.quantity, line.unit_price_pesewas,
                                        line.discount_pesewas, line.tax_rate, flat_rate, rates)
            : CalculateLineTax(line.quantity, line.unit_price_pesewas, line.discount_pesewas,
                               line.tax_rate, flat_rate, rates);
    if (!result) return std::nullopt;
    // Total less tax is the net amount in both modes, since a line total includes its tax either
    // way. Summing rounded lines keeps the document equal to what its lines show.
    subtotal = Add(subtotal, result->line_total_pesewas - result->total_tax_pesewas);
    vat = Add(vat, result->vat_pesewas);
    nhil = Add(nhil, result->nhil_pesewas);
    getfund = Add(getfund, result->getfund_pesewas);
    covid = Add(covid, result->covid_levy_pesewas);
  }
  const auto gross = Add(Add(Add(subtotal, vat), Add(nhil, getfund)), covid);
  if (!gross) return std::nullopt;
  // The document discount comes off after the levies, so it lowers the total but not the tax
  // figures; the total stops at 0.
  const Int128 total = static_cast<Int128>(*gross) - document_discount_pesewas;
  if (!InRange(total)) return std::nullopt;
  return DocumentTotals{*subtotal, *vat,   *nhil,
                        *getfund,  *covid, total > 0 ? static_cast<int64_t>(total) : 0};
}

int64_t RateTenThousandths(double rate) {
  // Zero stands for "no usable rate", which PesewasToForeign and IsUsableRate test for. The upper
  // limit keeps the scaled rate within int64_t.
  if (!std::isfinite(rate) || rate <= 0 || rate > 1e12) return 0;
  return RoundScaled(rate * kRateScale);
}

std::optional<int64_t> ForeignToPesewas(int64_t minor_units, std::optional<double> rate) {
  // Without a positive, finite rate the amount is taken to be in pesewas already. Otherwise 1,000
  // minor units at 12.3456 give 12,345.6, rounded to 12,346.
  if (!rate || !std::isfinite(*rate) || *rate <= 0) return minor_units;
  return RoundDiv(static_cast<Int128>(minor_units) * RateTenThousandths(*rate), kRateScale);
}

std::optional<int64_t> PesewasToForeign(int64_t pesewas, std::optional<double> rate) {
  const int64_t scaled = rate ? RateTenThousandths(*rate) : 0;
  if (scaled <= 0) return pesewas;
  return RoundDiv(static_cast<Int128>(pesewas) * kRateScale, scaled);
}

std::optional<int64_t> ExchangeGainLoss(int64_t foreign_minor_units, double payment_rate,
                                        double document_rate) {
  // The rates are subtracted before multiplying so that rounding happens once. For 5 minor units
  // at 10.2 against 10.1 the result is 0.5, rounded to 1, whereas converting at each rate and
  // subtracting would give 51 - 51 = 0.
  const Int128 difference =
      static_cast<Int128>(RateTenThousandths(payment_rate)) - RateTenThousandths(document_rate);
  return RoundDiv(static_cast<Int128>(foreign_minor_units) * difference, kRateScale);
}

std::optional<ForeignTotals> CalculateForeignTotals(const std::vector<ForeignLine>& lines,
                                                    int64_t document_discount_minor_units,
                                                    const ForeignLevies& levies) {
  ForeignTotals totals;
  std::optional<int64_t> subtotal = 0;
  for (const ForeignLine& line : lines) {
    const auto net = LineAmount(line.quantity, line.foreign_unit_price_minor_units,
                                line.foreign_discount_minor_units);
    if (!net) return std::nullopt;
    // Line totals are appended in the order of the input lines, so they can be matched by
    // position.
    totals.line_totals_minor_units.push_back(*net);
    subtotal = Add(subtotal, net);
  }
  // Prices that include the levies already carry them.
  const auto levy = levies.tax_inclusive ? std::optional<int64_t>(0)
                                         : PesewasToForeign(levies.levy_pesewas, levies.rate);
  const auto gross = Add(subtotal, levy);
  if (!gross) return std::nullopt;
  totals.foreign_subtotal_minor_units = *subtotal;
  totals.foreign_levy_minor_units = *levy;
  // As in CalculateTotals, the discount is taken after the levy and the total never goes below 0.
  const Int128 total = static_cast<Int128>(*gross) - document_discount_minor_units;
  if (!InRange(total)) return std::nullopt;
  totals.foreign_total_minor_units = total > 0 ? static_cast<int64_t>(total) : 0;
  return totals;
}

std::optional<ForeignPaymentFigures> ForeignPayment(int64_t amount_pesewas,
                                                    std::optional<int64_t> foreign_minor_units,
                                                    double rate, double document_rate) {
  const auto foreign =
      foreign_minor_units ? foreign_minor_units : PesewasToForeign(amount_pesewas, rate);
  if (!foreign) return std::nullopt;
  // The cedi figure is worked out again from the foreign amount so that the two agree at this
  // rate. It can differ from the amount passed in: 1,000 pesewas at a rate of 12 become 83 minor
  // units, which are worth 996 pesewas.
  const auto pesewas = ForeignToPesewas(*foreign, rate);
  const auto gain = ExchangeGainLoss(*foreign, rate, document_rate);
  if (!pesewas || !gain) return std::nullopt;
  return ForeignPaymentFigures{*pesewas, *foreign, *gain};
}

Settlement Settle(int64_t total_pesewas, int64_t paid_pesewas,
                  std::optional<ForeignAmounts> foreign) {
  const Int128 left = static_cast<Int128>(total_pesewas) - paid_pesewas;
  const int64_t cedi_balance = left > 0 ? static_cast<int64_t>(left) : 0;
  if (!foreign) return {cedi_balance, std::nullopt, cedi_balance == 0};
  const Int128 foreign_left =
      static_cast<Int128>(foreign->total_minor_units) - foreign->paid_minor_units;
  const int64_t foreign_balance = foreign_left > 0 ? static_cast<int64_t>(foreign_left) : 0;
  // For a foreign document the foreign balance alone decides. Once it is paid, a cedi remainder
  // left by a change of rate is dropped; while some is still owed, the document stays unsettled
  // even if the cedi balance is 0.
  const bool settled = foreign_balance == 0;
  return {settled ? 0 : cedi_balance, foreign_balance, settled};
}

std::optional<int64_t> ParseMinorUnits(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  // The length limit counts the sign, the point and the decimals, but not the surrounding spaces.
  if (text.size() > 40) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const auto dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  // One side of the point may be empty, so ".5" and "5." are accepted, but a lone point or sign is
  // not.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  const auto all_digits = [](std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // A second point ends up in the fraction and is refused here, as are inner spaces and exponents.
  if (!all_digits(whole) || !all_digits(fraction)) return std::nullopt;
  // magnitude = whole x 100 + the first two decimals; the rest decides the rounding.
  Int128 magnitude = 0;
  for (const char c : whole) {
    magnitude = magnitude * 10 + (c - '0');
    // Testing after each digit stops a long number before it could overflow.
    if (magnitude > kMaxExactAmount) return std::nullopt;
  }
  // Missing decimals count as zeros, so "7.5" becomes 750.
  for (size_t i = 0; i < 2; ++i)
    magnitude = magnitude * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  const std::string_view rest = fraction.size() > 2 ? fraction.substr(2) : "";
  // "12.345" becomes 1,235, but "-12.345" becomes -1,234, because an exact half moves a negative
  // number towards zero; "-12.3451" is beyond the half and gives -1,235.
  const bool at_least_half = !rest.empty() && rest.front() >= '5';
  const bool above_half =
      !rest.empty() &&
      (rest.front() > '5' ||
       (rest.front() == '5' && rest.find_first_not_of('0', 1) != std::string_view::npos));
  // Halves round towards +infinity: up in magnitude for positives, down for negatives.
  if (negative ? above_half : at_least_half) ++magnitude;
  const Int128 value = negative ? -magnitude : magnitude;
  if (!InRange(value)) return std::nullopt;
  return static_cast<int64_t>(value == 0 ? 0 : value);
}

namespace {

// Minor units as major units with exactly two decimals ("-5.00"), from integers only.
std::string MajorUnits(int64_t minor_units) {
  // Adding 1 before negating avoids overflow for the smallest int64_t, which has no positive
  // counterpart.
  const uint64_t magnitude = minor_units < 0 ? static_cast<uint64_t>(-(minor_units + 1)) + 1
                                             : static_cast<uint64_t>(minor_units);
  const uint64_t minor = magnitude % 100;
  // The sign is written separately because -5 / 100 would be a plain 0 and lose it; this way -5
  // reads "-0.05".
  return std::string(minor_units < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." +
         (minor < 10 ? "0" : "") + std::to_string(minor);
}

}  // namespace

std::string FormatGhs(int64_t pesewas) { return "GHS " + MajorUnits(pesewas); }

std::string FormatCurrency(int64_t minor_units, std::string_view currency_code) {
  // An empty currency code is shown as cedis; codes without a symbol here come first as text, as
  // in "EUR 12.00".
  if (currency_code.empty() || currency_code == "GHS") return "GH₵" + MajorUnits(minor_units);
  if (currency_code == "USD") return "$" + MajorUnits(minor_units);
  return std::string(currency_code) + " " + MajorUnits(minor_units);
}

std::string FormatRate(double rate) {
  const int64_t scaled = RateTenThousandths(rate);
  const std::string decimals = std::to_string(scaled % kRateScale);
  // The remainder is padded to four places: 0.05 scales to 500 and prints as "0.0500". An unusable
  // rate prints as "0.0000".
  return std::to_string(scaled / kRateScale) + "." + std::string(4 - decimals.size(), '0') +
         decimals;
}

}  // namespace lumeno::domain
