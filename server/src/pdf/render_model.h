#pragma once

// What a printed document shows, independent of the template that draws it: the company block,
// the heading, the party, the lines, the totals with the levies, notes, terms and the images.
// Built from the stored document record (camel-case JSON, amounts in pesewas) and the company's
// settings; every absent or wrongly typed field reads as empty or zero, so any stored record
// renders.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "domain/money.h"

namespace lumeno::pdf {

// The template settings with the renderer's defaults filled in.
struct Settings {
  std::string paper_size = "A4";
  bool is_landscape = false;
  std::string accent_color = "#2563eb";
  std::string branded_accent_color = "#1e40af";
  bool show_company_address = true;
  bool show_company_phone = true;
  bool show_company_email = true;
  bool show_company_tin = true;
  bool show_company_website = false;
  bool show_signature = false;
  std::string footer_text;  // empty: none
};

inline constexpr std::size_t kFooterMaxLength = 120;

// The company fields a printed document reads.
struct CompanyBlock {
  std::string name, address, city, region, phone, email, tin, website;
};

// An image's bytes as stored (PNG or JPEG; anything else is left out when drawn).
struct Image {
  std::string bytes;
};

struct Line {
  int index = 0;
  std::string description;
  double quantity = 0;
  double quantity_fulfilled = 0;
  int64_t unit_price_pesewas = 0;
  int64_t tax_pesewas = 0;  // the line's four levies added
  int64_t total_pesewas = 0;
};

struct RenderModel {
  CompanyBlock company;
  std::string doc_label, invoice_number, invoice_date, due_date, status;
  std::string party_name, party_phone;
  std::vector<Line> lines;
  int64_t subtotal_pesewas = 0, discount_pesewas = 0;
  int64_t vat_pesewas = 0, nhil_pesewas = 0, getfund_pesewas = 0, covid_levy_pesewas = 0;
  double vat_rate_used = 0, nhil_rate_used = 0, getfund_rate_used = 0, covid_levy_rate_used = 0;
  int64_t total_pesewas = 0, paid_pesewas = 0, balance_pesewas = 0;
  // A foreign document's figures, printed below the cedi ones (which stay the tax figures): its
  // currency (empty for a cedi document), rate, foreign total and foreign balance.
  std::string currency_code;
  double exchange_rate = 0;
  int64_t foreign_total_minor_units = 0, foreign_balance_minor_units = 0;
  bool show_fulfillment = false;
  std::string fulfillment_status;  // only when show_fulfillment
  std::string notes, terms_and_conditions;
  std::optional<Image> logo, signature;
  Settings settings;
};

// The PDF title of a document type ("INVOICE" for an unknown one).
std::string DocumentLabel(const std::string& document_type);
// "Fulfilled", "Partially Fulfilled" or "Unfulfilled".
std::string FulfillmentLabel(const std::string& status);
// The calendar day of a date or timestamp; anything else as given.
std::string PrintedDate(const std::string& value);

RenderModel BuildRenderModel(const nlohmann::json& document, const CompanyBlock& company,
                             const Settings& settings);

// The company lines under the name, each only when switched on and present.
std::vector<std::string> CompanyLines(const RenderModel& m);
// Date, due date (when present), status and collection (when shown).
std::vector<std::string> HeadingDetailLines(const RenderModel& m);

struct TotalRow {
  enum class Kind { kPlain, kTotal, kBalance };
  std::string label;
  std::string value;  // formatted, with "-" before a discount
  Kind kind = Kind::kPlain;
};
// The totals rows; discount, levy and payment rows only when above zero. `covid_label` makes the
// COVID row's label from the printed rate; `balance_label` names the balance rows. A foreign
// document adds its rate, its foreign total and, once something was paid, its foreign balance.
std::vector<TotalRow> TotalRows(const RenderModel& m,
                                std::string (*covid_label)(const std::string&),
                                const std::string& balance_label = "Balance Due");

// Amounts print as everywhere else in the service ("GHS 1234.50", "$12.34").
using domain::FormatCurrency;
using domain::FormatGhs;
// A levy rate as its row prints it: 15, 2.5.
std::string RateText(double rate);
// A quantity with two decimals ("3.00"), and as the "Collected" column prints it ("2/5").
std::string QuantityText(double quantity);
std::string ShortNumber(double value);

struct PageSize {
  double width = 210;
  double height = 297;
};
// A4, A5 or Letter in millimetres, landscape swapped; anything else is A4.
PageSize PageSizeOf(const Settings& settings);

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
// "#RRGGBB" as three channels; anything else reads as black.
Rgb HexToRgb(const std::string& hex);

// The download name of a document: its number made safe as a file name, then ".pdf".
std::string PdfFileName(const std::string& invoice_number);

}  // namespace lumeno::pdf
