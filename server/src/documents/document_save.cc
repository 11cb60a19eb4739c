/*
 * Computes a whole document record from an editor's request, with money held in whole minor units.
 * BuildDocument sets the header first, because the currency and rate decide how the lines are
 * read; BuildLines then makes the line records along with two lists of figures, one for the cedi
 * totals and one for the foreign totals. The totals come from those lists, and what is still owed
 * comes last, from the totals and the amounts already paid. The first problem found ends the build
 * with an error, and nothing is stored here.
 */
#include "documents/document_save.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/crypto.h"

namespace lumeno::documents {
namespace {

using nlohmann::json;

// Header fields the save request sets; absent ones are cleared on a save.
constexpr const char* kHeaderFields[] = {
    "partyId", "invoiceDate",        "dueDate",      "validUntilDate", "referenceNumber",
    "notes",   "termsAndConditions", "currencyCode", "exchangeRate",   "requiresFulfillment"};

// Absent or null counts as 0. The test looks at how the number was written: 1250 is taken, while
// 12.5 and also 1250.0 are refused because they parse as floating point. An unsigned value above
// the int64_t range turns negative in the conversion and is refused by the same test. The text in
// `where` goes before the key in the message, as in "lineItems[2].".
StatusOr<int64_t> Amount(const json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return int64_t{0};
  if (!it->is_number_integer() || it->get<int64_t>() < 0) {
    return ValidationError(where + key + " must be a whole number of pesewas, not negative");
  }
  return it->get<int64_t>();
}

// A missing, null or non-text currency counts as cedis, so such a document needs no rate.
bool IsForeign(const json& doc) {
  return doc.contains("currencyCode") && doc["currencyCode"].is_string() &&
         doc["currencyCode"] != "GHS";
}

// A foreign document's rate; a document in another currency needs one above 0, as on the device.
StatusOr<std::optional<double>> RateOf(const json& doc) {
  if (!IsForeign(doc)) return std::optional<double>();
  // Lookup on a const json needs the key to exist. BuildDocument has set every header key by now,
  // to null if need be.
  const json& rate = doc["exchangeRate"];
  // Written as a negated "above 0" so that NaN fails as well; isfinite keeps infinity out.
  if (!rate.is_number() || !(rate.get<double>() > 0) || !std::isfinite(rate.get<double>())) {
    return ValidationError("Please enter a valid exchange rate");
  }
  return std::optional<double>(rate.get<double>());
}

// An amount typed in the document's currency; without one, its cedi amount taken to the currency
// at the rate (a copy of a stored document carries the cedi discounts only).
StatusOr<int64_t> ForeignAmount(const json& object, const char* key, int64_t pesewas, double rate,
                                const std::string& where) {
  // A typed amount wins, even an explicit 0; only an absent or null one is derived from the cedis.
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    const auto foreign = domain::PesewasToForeign(pesewas, rate);
    if (!foreign) return ValidationError(where + key + " is too large");
    return *foreign;
  }
  return Amount(object, key, where);
}

// The three lists run in step: entry i of each belongs to line i of the request. BuildDocument
// relies on this when it puts the foreign line totals back by index.
struct Lines {
  json records = json::array();
  std::vector<domain::TotalsLine> totals;
  std::vector<domain::ForeignLine> foreign;
};

// A missing or null list gives a document without lines, not an error. Otherwise the first bad
// line ends the build, and its message names the position counted from 0.
StatusOr<Lines> BuildLines(const json& request, const SaveContext& c,
                           std::optional<double> foreign_rate) {
  Lines out;
  auto it = request.find("lineItems");
  if (it == request.end() || it->is_null()) return out;
  if (!it->is_array()) return ValidationError("lineItems must be a list");
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& in = (*it)[i];
    const std::string where = "lineItems[" + std::to_string(i) + "].";
    if (!in.is_object()) return ValidationError("lineItems must hold objects");
    // An absent quantity is 0, but an explicit null is not a number and is refused. Fractions are
    // allowed.
    const json quantity = in.value("quantity", json(0));
    if (!quantity.is_number()) return ValidationError(where + "quantity must be a number");
    auto price = Amount(in, "unitPricePesewas", where);
    auto discount = Amount(in, "discountPesewas", where);
    auto foreign_price = Amount(in, "foreignUnitPriceMinorUnits", where);
    if (!price.ok()) return price.status();
    if (!discount.ok()) return discount.status();
    if (!foreign_price.ok()) return foreign_price.status();
    // An absent or null taxRate means Standard. The text is kept beside the parsed category
    // because the record stores the text and the calculations use the category.
    std::string category_text = "Standard";
    if (auto t = in.find("taxRate"); t != in.end() && !t->is_null()) {
      category_text = t->is_string() ? t->get<std::string>() : std::string();
    }
    const auto category = domain::ParseTaxCategory(category_text);
    if (!category) return ValidationError(where + "taxRate must be Standard, ZeroRated or Exempt");

    const double q = quantity.get<double>();
    // Only the line's own discount enters here; the document's discount comes in later, in
    // CalculateTotals. An empty result is reported as amounts that are too large.
    const auto tax = c.tax_inclusive ? domain::CalculateLineTaxInclusive(
                                           q, *price, *discount, *category, c.flat_rate, c.rates)
                                     : domain::CalculateLineTax(q, *price, *discount, *category,
                                                                c.flat_rate, c.rates);
    if (!tax) return ValidationError(where + "amounts are too large");

    json line = {{"id", NewUuid()},
                 {"itemId", in.value("itemId", json())},
                 {"description", in.value("description", json())},
                 {"quantity", quantity},
                 {"unitPricePesewas", *price},
                 {"discountPesewas", *discount},
                 {"taxRate", category_text},
                 {"vatPesewas", tax->vat_pesewas},
                 {"nhilPesewas", tax->nhil_pesewas},
                 {"getfundPesewas", tax->getfund_pesewas},
                 {"covidLevyPesewas", tax->covid_levy_pesewas},
                 {"totalPesewas", tax->line_total_pesewas},
                 {"sortOrder", static_cast<int64_t>(i)},
                 {"unitOfMeasureId", in.value("unitOfMeasureId", json())},
                 {"createdAt", c.now},
                 {"updatedAt", c.now}};
    // A line gets foreign figures only when the document has a rate and the line itself gives a
    // foreign price. A foreign price of 0 counts as given.
    if (foreign_rate && in.contains("foreignUnitPriceMinorUnits") &&
        !in["foreignUnitPriceMinorUnits"].is_null()) {
      auto foreign_discount =
          ForeignAmount(in, "foreignDiscountMinorUnits", *discount, *foreign_rate, where);
      if (!foreign_discount.ok()) return foreign_discount.status();
      line["foreignUnitPriceMinorUnits"] = *foreign_price;
      out.foreign.push_back({q, *foreign_price, *foreign_discount});
    } else {
      out.foreign.push_back({q, 0, 0});
    }
    out.records.push_back(std::move(line));
    out.totals.push_back({q, *price, *discount, *category});
  }
  return out;
}

}  // namespace

StatusOr<json> BuildDocument(const json& request, const json* existing, const SaveContext& c,
                             const std::string& number, const std::string& user_id) {
  if (!request.is_object()) return ValidationError("The request must be an object");
  // Starting from a copy of the stored record means that fields not set below survive the save.
  json doc = existing ? *existing : json::object();
  if (!existing) {
    doc = {{"documentType", request.value("documentType", json())},
           {"invoiceNumber", number},
           {"status", "Draft"},
           {"paidPesewas", 0},
           {"createdByUserId", user_id},
           {"createdAt", c.now}};
  }
  // Must come before RateOf, which reads the currency and rate from doc and not from the request.
  for (const char* key : kHeaderFields) doc[key] = request.value(key, json());
  doc["updatedAt"] = c.now;

  auto foreign_rate = RateOf(doc);
  if (!foreign_rate.ok()) return foreign_rate.status();
  auto lines = BuildLines(request, c, *foreign_rate);
  if (!lines.ok()) return lines.status();
  auto discount = Amount(request, "discountPesewas", "");
  if (!discount.ok()) return discount.status();
  const auto totals =
      domain::CalculateTotals(lines->totals, *discount, c.flat_rate, c.tax_inclusive, c.rates);
  if (!totals) return ValidationError("The document's amounts are too large");

  // Taken from doc, so it is 0 on a create and the stored amount on a save; a paid amount in the
  // request is not read.
  const int64_t paid = doc.value("paidPesewas", int64_t{0});
  doc["lineItems"] = std::move(lines->records);
  doc["discountPesewas"] = *discount;
  doc["subtotalPesewas"] = totals->subtotal_pesewas;
  doc["vatPesewas"] = totals->vat_pesewas;
  doc["nhilPesewas"] = totals->nhil_pesewas;
  doc["getfundPesewas"] = totals->getfund_pesewas;
  doc["covidLevyPesewas"] = totals->covid_levy_pesewas;
  doc["totalPesewas"] = totals->total_pesewas;
  doc["isTaxInclusive"] = c.tax_inclusive;
  // A flat-rate document's one levy is shown as VAT at the flat rate.
  doc["vatRateUsed"] = c.flat_rate ? c.rates.flat_rate : c.rates.vat;
  doc["nhilRateUsed"] = c.flat_rate ? 0 : c.rates.nhil;
  doc["getfundRateUsed"] = c.flat_rate ? 0 : c.rates.getfund;
  doc["covidLevyRateUsed"] = c.flat_rate ? 0 : c.rates.covid_levy;
  std::optional<domain::ForeignAmounts> foreign;
  // A status around an optional: one star tells whether there is a rate, two stars read it.
  if (*foreign_rate) {
    auto foreign_discount =
        ForeignAmount(request, "foreignDiscountMinorUnits", *discount, **foreign_rate, "");
    if (!foreign_discount.ok()) return foreign_discount.status();
    // The four cedi levies go in as one sum together with the rate, so the foreign totals start
    // from the same levies as the cedi ones.
    const int64_t levies = totals->vat_pesewas + totals->nhil_pesewas + totals->getfund_pesewas +
                           totals->covid_levy_pesewas;
    const auto figures = domain::CalculateForeignTotals(lines->foreign, *foreign_discount,
                                                        {levies, **foreign_rate, c.tax_inclusive});
    if (!figures) return ValidationError("The document's amounts are too large");
    // Index i matches because BuildLines added an entry for every line. Lines without a foreign
    // price get no foreign total.
    for (std::size_t i = 0; i < doc["lineItems"].size(); ++i) {
      json& line = doc["lineItems"][i];
      if (line.contains("foreignUnitPriceMinorUnits")) {
        line["foreignTotalMinorUnits"] = figures->line_totals_minor_units[i];
      }
    }
    // The const reference keeps the temporary from value() alive to the end of the block. The
    // stored amount can be null, for example when an earlier save in cedis cleared it, and then
    // counts as 0.
    const json& stored_paid = doc.value("foreignPaidMinorUnits", json(0));
    foreign =
        domain::ForeignAmounts{figures->foreign_total_minor_units,
                               stored_paid.is_number_integer() ? stored_paid.get<int64_t>() : 0};
    doc["foreignSubtotalMinorUnits"] = figures->foreign_subtotal_minor_units;
    doc["foreignTotalMinorUnits"] = foreign->total_minor_units;
    doc["foreignPaidMinorUnits"] = foreign->paid_minor_units;
  } else {
    // Saved back in cedis: no foreign figures stay behind to settle it by.
    for (const char* key : {"foreignSubtotalMinorUnits", "foreignTotalMinorUnits",
                            "foreignPaidMinorUnits", "foreignBalanceMinorUnits"}) {
      doc[key] = nullptr;
    }
  }
  // Comes last because it needs the new total. In cedis `foreign` is empty.
  const domain::Settlement owed = domain::Settle(totals->total_pesewas, paid, foreign);
  doc["balancePesewas"] = owed.balance_pesewas;
  // With no foreign balance the key is left alone, so the null set for a cedi document stays.
  if (owed.foreign_balance_minor_units) {
    doc["foreignBalanceMinorUnits"] = *owed.foreign_balance_minor_units;
  }
  return doc;
}

}  // namespace lumeno::documents
