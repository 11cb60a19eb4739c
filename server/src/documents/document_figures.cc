/*
 * Recomputes a document from its lines upwards and stops at the first figure that disagrees.
 * CheckLines verifies each line and returns the sums that the document's levies, subtotal and
 * total are then compared with. The checked total feeds domain::Settle, which gives the expected
 * balances, so the order of the steps matters: each one relies on figures the previous one has
 * confirmed. The small readers at the top turn absent or mistyped members into 0 or null, so an
 * incomplete document is judged by the same comparisons.
 */
#include "documents/document_figures.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "domain/money.h"

namespace lumeno::documents {
namespace {

using domain::Int128;
using nlohmann::json;

// Narrowed to 64 bits because std::to_string has no 128-bit overload. This affects only the
// message, as callers compare the values before coming here.
std::string Fault(const std::string& what, Int128 stored, Int128 expected) {
  return "The document's figures do not add up: " + what + " is " +
         std::to_string(static_cast<int64_t>(stored)) + ", expected " +
         std::to_string(static_cast<int64_t>(expected));
}

// Absent, null and non-integer values all read as 0. A device may thus leave out a levy that is 0,
// while leaving out one that should be 300 is reported as "is 0, expected 300".
int64_t Amount(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

// The member, or null when the object lacks it (a pushed document may leave optional ones out).
const json& Field(const json& object, const char* key) {
  static const json kAbsent;
  if (!object.is_object()) return kAbsent;
  const auto it = object.find(key);
  return it != object.end() ? *it : kAbsent;
}

// Takes whole and fractional numbers alike; a rate the document does not record counts as 0
// percent.
double Rate(const json& doc, const char* key) {
  const auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0;
}

// 128-bit sums, so adding up many large 64-bit line amounts cannot overflow before the comparison.
// `net` collects the line totals without their taxes.
struct Levies {
  Int128 vat = 0, nhil = 0, getfund = 0, covid = 0, net = 0;
};

// The first line that differs from the arithmetic in one scheme, or none; sums the lines.
std::optional<std::string> CheckLines(const json& lines, bool flat, bool inclusive,
                                      const domain::TaxRateSet& rates, Levies& sums) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const json& line = lines[i];
    const std::string where = "line " + std::to_string(i + 1) + " ";
    const json& rate_name = Field(line, "taxRate");
    // A missing or non-string category is treated as "Standard", but a string that names no known
    // category is a fault.
    const auto category =
        domain::ParseTaxCategory(rate_name.is_string() ? rate_name.get<std::string>() : "Standard");
    if (!category) return "The document's figures do not add up: " + where + "has no tax category";
    const json& quantity_field = Field(line, "quantity");
    // Unlike the amounts, quantity has no default: a line without a numeric one is refused, which
    // also catches a line that is not an object.
    if (!quantity_field.is_number()) {
      return "The document's figures do not add up: " + where + "has no quantity";
    }
    const double quantity = quantity_field.get<double>();
    const int64_t price = Amount(line, "unitPricePesewas");
    const int64_t discount = Amount(line, "discountPesewas");
    const auto tax =
        inclusive
            ? domain::CalculateLineTaxInclusive(quantity, price, discount, *category, flat, rates)
            : domain::CalculateLineTax(quantity, price, discount, *category, flat, rates);
    // The calculation gives no result when the amounts do not fit, and that is reported as a fault
    // instead of being compared.
    if (!tax) return "The document's figures do not add up: " + where + "amounts are too large";
    const std::pair<const char*, int64_t> expected[] = {
        {"vatPesewas", tax->vat_pesewas},
        {"nhilPesewas", tax->nhil_pesewas},
        {"getfundPesewas", tax->getfund_pesewas},
        {"covidLevyPesewas", tax->covid_levy_pesewas},
        {"totalPesewas", tax->line_total_pesewas}};
    for (const auto& [key, value] : expected) {
      // The order of the table decides which figure is named when several are wrong: the levies
      // come before the line total.
      if (Amount(line, key) != value) return Fault(where + key, Amount(line, key), value);
    }
    sums.vat += tax->vat_pesewas;
    sums.nhil += tax->nhil_pesewas;
    sums.getfund += tax->getfund_pesewas;
    sums.covid += tax->covid_levy_pesewas;
    // A line total of 23000 with 3000 of tax adds 20000 here. Sums grow only as lines pass, so
    // after a fault they hold just the lines before it and must not be used.
    sums.net += tax->line_total_pesewas - tax->total_tax_pesewas;
  }
  return std::nullopt;
}

// The foreign total and paid amount of a document that carries foreign figures.
std::optional<domain::ForeignAmounts> ForeignOf(const json& doc) {
  const json& total = Field(doc, "foreignTotalMinorUnits");
  // An integer foreign total is what marks a document as foreign. Without one, the foreign checks
  // are skipped and Settle is given pesewa figures only.
  if (!total.is_number_integer()) return std::nullopt;
  return domain::ForeignAmounts{total.get<int64_t>(), Amount(doc, "foreignPaidMinorUnits")};
}

// The foreign subtotal; the foreign total is not checked, as the foreign document discount is
// not stored (and documents stored before the foreign total carried the levies leave them out).
std::optional<std::string> CheckForeignSubtotal(const json& doc) {
  if (!ForeignOf(doc)) return std::nullopt;
  Int128 subtotal = 0;
  bool lines_carry = false;
  const json& lines = Field(doc, "lineItems");
  for (const auto& line : lines.is_array() ? lines : json::array()) {
    if (Field(line, "foreignTotalMinorUnits").is_number_integer()) {
      subtotal += Field(line, "foreignTotalMinorUnits").get<int64_t>();
      lines_carry = true;
    }
  }
  // Compared only when at least one line has a foreign total and the document stores a subtotal.
  // With lines of 1000 and 250, a stored 1300 is refused with 1250 expected. Lines lacking the
  // figure add nothing.
  if (lines_carry && Field(doc, "foreignSubtotalMinorUnits").is_number_integer() &&
      Field(doc, "foreignSubtotalMinorUnits").get<int64_t>() != subtotal) {
    return Fault("foreignSubtotalMinorUnits", Amount(doc, "foreignSubtotalMinorUnits"), subtotal);
  }
  return std::nullopt;
}

}  // namespace

Status CheckDocumentFigures(const json& doc) {
  domain::TaxRateSet used;
  used.vat = Rate(doc, "vatRateUsed");
  used.nhil = Rate(doc, "nhilRateUsed");
  used.getfund = Rate(doc, "getfundRateUsed");
  used.covid_levy = Rate(doc, "covidLevyRateUsed");
  // Stored as a boolean, though a device's 0/1 column may arrive as a number.
  const json& inclusive_field = Field(doc, "isTaxInclusive");
  // A number other than 0 means tax-inclusive; a missing or otherwise typed value means exclusive.
  const bool inclusive = inclusive_field.is_boolean()  ? inclusive_field.get<bool>()
                         : inclusive_field.is_number() ? inclusive_field.get<double>() != 0
                                                       : false;
  const json& lines = Field(doc, "lineItems");
  if (!lines.is_array()) return ValidationError("The document's figures do not add up: no lines");

  Levies sums;
  // The standard arithmetic with the document's own rates goes first. Only if a line fails are all
  // lines tried again as flat rate, so a document must fit one scheme throughout and cannot mix
  // the two.
  auto fault = CheckLines(lines, false, inclusive, used, sums);
  if (fault) {
    // The retry needs fresh sums, as the failed pass may have left some lines in `sums`. If it
    // fails as well, the fault from the first pass is the one reported.
    Levies flat_sums;
    if (!CheckLines(lines, true, inclusive, domain::TaxRateSet{}, flat_sums)) {
      fault.reset();
      sums = flat_sums;
    }
  }
  if (fault) return ValidationError(*fault);

  // The document's subtotal is compared with the net sum, so it excludes tax in both price modes.
  const std::pair<const char*, Int128> levies[] = {{"vatPesewas", sums.vat},
                                                   {"nhilPesewas", sums.nhil},
                                                   {"getfundPesewas", sums.getfund},
                                                   {"covidLevyPesewas", sums.covid},
                                                   {"subtotalPesewas", sums.net}};
  for (const auto& [key, value] : levies) {
    if (Amount(doc, key) != value) return ValidationError(Fault(key, Amount(doc, key), value));
  }
  // The document discount comes off after the levies and cannot push the total below 0: 10000 net
  // plus 1500 tax less a discount of 12000 gives 0, not -500.
  const Int128 total = std::max<Int128>(0, sums.net + sums.vat + sums.nhil + sums.getfund +
                                               sums.covid - Amount(doc, "discountPesewas"));
  if (Amount(doc, "totalPesewas") != total) {
    return ValidationError(Fault("totalPesewas", Amount(doc, "totalPesewas"), total));
  }
  if (auto foreign = CheckForeignSubtotal(doc)) return ValidationError(*foreign);
  const auto foreign = ForeignOf(doc);
  // The cast loses nothing, because the total has just been found equal to a stored 64-bit amount.
  const auto owed =
      domain::Settle(static_cast<int64_t>(total), Amount(doc, "paidPesewas"), foreign);
  if (Amount(doc, "balancePesewas") != owed.balance_pesewas) {
    return ValidationError(
        Fault("balancePesewas", Amount(doc, "balancePesewas"), owed.balance_pesewas));
  }
  // The foreign balance is compared only if Settle yields one and the document stores one. The
  // pesewa balance above has no such allowance: left out, it reads as 0 and must match.
  if (owed.foreign_balance_minor_units &&
      Field(doc, "foreignBalanceMinorUnits").is_number_integer() &&
      Amount(doc, "foreignBalanceMinorUnits") != *owed.foreign_balance_minor_units) {
    return ValidationError(Fault("foreignBalanceMinorUnits",
                                 Amount(doc, "foreignBalanceMinorUnits"),
                                 *owed.foreign_balance_minor_units));
  }
  return Status::Ok();
}

}  // namespace lumeno::documents
