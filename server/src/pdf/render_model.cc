/*
 * Turns a loosely typed JSON document into the values and texts the page templates print.
 * BuildRenderModel reads fields through small readers that answer with an empty text, 0 or false
 * when a value is missing or of the wrong type. CompanyLines, HeadingDetailLines and TotalRows
 * then work from the finished model and decide which rows exist and in what order, leaving their
 * placement to the drawing code. Some model fields act as switches for those rows: an empty
 * currency_code, for example, means no foreign currency rows. The remaining functions each format
 * or convert a single value.
 */
#include "pdf/render_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

namespace lumeno::pdf {
namespace {

using nlohmann::json;

// A missing key and a value that is not a string look the same to the caller: both give an empty
// text.
std::string Str(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A number field; numeric texts are read too, anything else is 0.
double Num(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return 0;
  if (it->is_number()) {
    const double v = it->get<double>();
    return std::isfinite(v) ? v : 0;
  }
  if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole text must be a number: "12.5" gives 12.5, while "12 kg" and an empty text give 0.
    return end != s.c_str() && *end == '\0' && std::isfinite(v) ? v : 0;
  }
  return 0;
}

// Pesewas fields are whole numbers; a fractional or out-of-range value reads as its nearest.
int64_t Pesewas(const json& j, const char* key) {
  const double v = Num(j, key);
  // Values this large give 0. The limit lies just inside the int64_t range of about 9.22e18, so
  // the llround result below always fits. Halves round away from zero: 12.5 becomes 13.
  if (v >= 9.2e18 || v <= -9.2e18) return 0;
  return static_cast<int64_t>(std::llround(v));
}

bool Flag(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  // Of the numbers only 1 counts as set; texts such as "true" or "1" do not.
  return it->is_number() && it->get<double>() == 1;
}

}  // namespace

std::string DocumentLabel(const std::string& document_type) {
  static const std::map<std::string, std::string> kLabels = {
      {"SaleInvoice", "INVOICE"},          {"Estimate", "ESTIMATE"},
      {"SaleOrder", "SALE ORDER"},         {"DeliveryChallan", "DELIVERY CHALLAN"},
      {"CreditNote", "CREDIT NOTE"},       {"PurchaseBill", "PURCHASE BILL"},
      {"PurchaseOrder", "PURCHASE ORDER"}, {"DebitNote", "DEBIT NOTE"}};
  auto it = kLabels.find(document_type);
  // An unknown or empty type is printed as an invoice.
  return it == kLabels.end() ? "INVOICE" : it->second;
}

std::string FulfillmentLabel(const std::string& status) {
  if (status == "Fulfilled") return "Fulfilled";
  if (status == "PartiallyFulfilled") return "Partially Fulfilled";
  return "Unfulfilled";
}

std::string PrintedDate(const std::string& value) {
  // The length test must come first, as it guards the indexing. Text that starts in the form
  // YYYY-MM-DD loses whatever follows, such as a time; anything else is printed unchanged. Only
  // the two dashes and the first and last digits are checked.
  const bool dated = value.size() >= 10 && value[4] == '-' && value[7] == '-' &&
                     std::isdigit(static_cast<unsigned char>(value[0])) &&
                     std::isdigit(static_cast<unsigned char>(value[9]));
  return dated ? value.substr(0, 10) : value;
}

RenderModel BuildRenderModel(const json& doc, const CompanyBlock& company,
                             const Settings& settings) {
  RenderModel m;
  // This returns before the company and settings are copied, so the result is an entirely default
  // model.
  if (!doc.is_object()) return m;
  m.company = company;
  m.settings = settings;
  m.doc_label = DocumentLabel(Str(doc, "documentType"));
  m.invoice_number = Str(doc, "invoiceNumber");
  m.invoice_date = PrintedDate(Str(doc, "invoiceDate"));
  m.due_date = PrintedDate(Str(doc, "dueDate"));
  m.status = Str(doc, "status");
  m.party_name = Str(doc, "partyName");
  m.party_phone = Str(doc, "partyPhone");
  if (auto lines = doc.find("lineItems"); lines != doc.end() && lines->is_array()) {
    int index = 0;
    for (const json& l : *lines) {
      if (!l.is_object()) continue;
      Line line;
      // Counted after the skip above, so entries that are not objects leave no gap in the printed
      // numbers.
      line.index = ++index;
      line.description = Str(l, "description");
      line.quantity = Num(l, "quantity");
      line.quantity_fulfilled = Num(l, "quantityFulfilled");
      line.unit_price_pesewas = Pesewas(l, "unitPricePesewas");
      // The table has one tax column, so the four levies are added per line; the totals block
      // shows the document's own levy fields separately.
      line.tax_pesewas = Pesewas(l, "vatPesewas") + Pesewas(l, "nhilPesewas") +
                         Pesewas(l, "getfundPesewas") + Pesewas(l, "covidLevyPesewas");
      line.total_pesewas = Pesewas(l, "totalPesewas");
      m.lines.push_back(std::move(line));
    }
  }
  m.subtotal_pesewas = Pesewas(doc, "subtotalPesewas");
  m.discount_pesewas = Pesewas(doc, "discountPesewas");
  m.vat_pesewas = Pesewas(doc, "vatPesewas");
  m.nhil_pesewas = Pesewas(doc, "nhilPesewas");
  m.getfund_pesewas = Pesewas(doc, "getfundPesewas");
  m.covid_levy_pesewas = Pesewas(doc, "covidLevyPesewas");
  m.vat_rate_used = Num(doc, "vatRateUsed");
  m.nhil_rate_used = Num(doc, "nhilRateUsed");
  m.getfund_rate_used = Num(doc, "getfundRateUsed");
  m.covid_levy_rate_used = Num(doc, "covidLevyRateUsed");
  m.total_pesewas = Pesewas(doc, "totalPesewas");
  m.paid_pesewas = Pesewas(doc, "paidPesewas");
  m.balance_pesewas = Pesewas(doc, "balancePesewas");
  const std::string currency = Str(doc, "currencyCode");
  const double rate = Num(doc, "exchangeRate");
  const auto foreign_total = doc.find("foreignTotalMinorUnits");
  // All the conditions must hold, or currency_code stays empty and TotalRows prints cedis only.
  // The total has to be a real JSON number here; a numeric text, which Num would accept, does not
  // count.
  if (!currency.empty() && currency != "GHS" && domain::RateTenThousandths(rate) > 0 &&
      foreign_total != doc.end() && foreign_total->is_number()) {
    m.currency_code = currency;
    m.exchange_rate = rate;
    m.foreign_total_minor_units = Pesewas(doc, "foreignTotalMinorUnits");
    // A balance in the document wins. Otherwise it is the total less what was paid, never below 0:
    // 10000 less 12000 gives 0.
    m.foreign_balance_minor_units =
        doc.contains("foreignBalanceMinorUnits")
            ? Pesewas(doc, "foreignBalanceMinorUnits")
            : std::max<int64_t>(
                  0, m.foreign_total_minor_units - Pesewas(doc, "foreignPaidMinorUnits"));
  }
  m.show_fulfillment = Flag(doc, "requiresFulfillment");
  if (m.show_fulfillment) m.fulfillment_status = FulfillmentLabel(Str(doc, "fulfillmentStatus"));
  m.notes = Str(doc, "notes");
  m.terms_and_conditions = Str(doc, "termsAndConditions");
  return m;
}

std::vector<std::string> CompanyLines(const RenderModel& m) {
  const Settings& s = m.settings;
  const CompanyBlock& c = m.company;
  std::vector<std::string> lines;
  if (s.show_company_address && !c.address.empty()) lines.push_back(c.address);
  // The city follows the address switch, and the region is printed only beside a city.
  if (s.show_company_address && !c.city.empty()) {
    lines.push_back(c.region.empty() ? c.city : c.city + ", " + c.region);
  }
  if (s.show_company_phone && !c.phone.empty()) lines.push_back("Tel: " + c.phone);
  if (s.show_company_email && !c.email.empty()) lines.push_back("Email: " + c.email);
  if (s.show_company_tin && !c.tin.empty()) lines.push_back("TIN: " + c.tin);
  if (s.show_company_website && !c.website.empty()) lines.push_back(c.website);
  return lines;
}

std::vector<std::string> HeadingDetailLines(const RenderModel& m) {
  // Date and Status are unconditional, so there are at least two lines and at most four.
  std::vector<std::string> lines = {"Date: " + m.invoice_date};
  if (!m.due_date.empty()) lines.push_back("Due: " + m.due_date);
  lines.push_back("Status: " + m.status);
  if (m.show_fulfillment) lines.push_back("Collection: " + m.fulfillment_status);
  return lines;
}

// Emits one kTotal row, which the drawing code treats specially. The levy wording comes from
// `covid_label`, so a caller can phrase it to suit its layout.
std::vector<TotalRow> TotalRows(const RenderModel& m,
                                std::string (*covid_label)(const std::string&),
                                const std::string& balance_label) {
  using Kind = TotalRow::Kind;
  std::vector<TotalRow> rows = {{"Subtotal", FormatGhs(m.subtotal_pesewas), Kind::kPlain}};
  if (m.discount_pesewas > 0) {
    rows.push_back({"Discount", "-" + FormatGhs(m.discount_pesewas), Kind::kPlain});
  }
  const std::pair<std::string, int64_t> levies[] = {
      {"VAT (" + RateText(m.vat_rate_used) + "%)", m.vat_pesewas},
      {"NHIL (" + RateText(m.nhil_rate_used) + "%)", m.nhil_pesewas},
      {"GETFund (" + RateText(m.getfund_rate_used) + "%)", m.getfund_pesewas},
      {covid_label(RateText(m.covid_levy_rate_used)), m.covid_levy_pesewas}};
  for (const auto& [label, pesewas] : levies) {
    // A levy of zero or less gets no row, whatever its rate.
    if (pesewas > 0) rows.push_back({label, FormatGhs(pesewas), Kind::kPlain});
  }
  rows.push_back({"Total", FormatGhs(m.total_pesewas), Kind::kTotal});
  if (m.paid_pesewas > 0) {
    rows.push_back({"Paid", FormatGhs(m.paid_pesewas), Kind::kPlain});
    rows.push_back({balance_label, FormatGhs(m.balance_pesewas), Kind::kBalance});
  }
  if (!m.currency_code.empty()) {
    const std::string code = " (" + m.currency_code + ")";
    rows.push_back({"Exchange Rate" + code, domain::FormatRate(m.exchange_rate), Kind::kPlain});
    // The foreign total is emphasised as the closing figure only when nothing has been paid;
    // otherwise the foreign balance below takes that role.
    rows.push_back({"Total" + code, FormatCurrency(m.foreign_total_minor_units, m.currency_code),
                    m.paid_pesewas > 0 ? Kind::kPlain : Kind::kBalance});
    if (m.paid_pesewas > 0) {
      rows.push_back({balance_label + code,
                      FormatCurrency(m.foreign_balance_minor_units, m.currency_code),
                      Kind::kBalance});
    }
  }
  return rows;
}

std::string ShortNumber(double value) {
  char buffer[32];
  // `%g` drops trailing zeros, so 3 prints as "3" and 2.50 as "2.5". Eleven or more digits before
  // the point switch to exponent form.
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  return buffer;
}

// Rounding to two decimals first hides floating-point noise: 2.4999 prints as "2.5" and 15 as
// "15".
std::string RateText(double rate) { return ShortNumber(std::round(rate * 100) / 100); }

std::string QuantityText(double quantity) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.2f", quantity);
  return buffer;
}

PageSize PageSizeOf(const Settings& settings) {
  // An unrecognised paper size keeps PageSize's defaults. Sizes are given upright, so the swap for
  // landscape comes last: A5 becomes 210 x 148.
  PageSize size;
  if (settings.paper_size == "A5") size = {148, 210};
  if (settings.paper_size == "Letter") size = {215.9, 279.4};
  if (settings.is_landscape) std::swap(size.width, size.height);
  return size;
}

Rgb HexToRgb(const std::string& hex) {
  std::string digits = hex;
  if (!digits.empty() && digits.front() == '#') digits.erase(0, 1);
  if (digits.size() != 6) return {};
  for (char c : digits) {
    // Checked before std::stoi, which throws on text it cannot read. Malformed colours give a
    // default Rgb instead.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
  }
  auto channel = [&](int at) { return std::stoi(digits.substr(at, 2), nullptr, 16); };
  // Two digits per channel: "#1A2B3C" gives 26, 43, 60.
  return {channel(0), channel(2), channel(4)};
}

std::string PdfFileName(const std::string& invoice_number) {
  std::string name;
  for (unsigned char c : invoice_number) {
    // Control characters and those Windows forbids in file names become '_', so "INV/001" gives
    // "INV_001.pdf". Bytes from 0x80 up pass through, which keeps UTF-8 names intact.
    const bool forbidden =
        c < 0x20 || c == 0x7f ||
        std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string::npos;
    name += forbidden ? '_' : static_cast<char>(c);
  }
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  // Reached by an empty number or one made only of dots and spaces, which the trimming above
  // removes.
  if (name.empty()) name = "document";
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Windows reserves device names whatever their case or extension, so only the upper-cased part
  // before the first dot is compared: "con.1" becomes "_con.1.pdf".
  const std::string stem = upper.substr(0, upper.find('.'));
  static const char* kReserved[] = {"CON", "PRN", "AUX", "NUL"};
  bool reserved = false;
  for (const char* r : kReserved) reserved = reserved || stem == r;
  // COM1 to COM9 and LPT1 to LPT9 are caught; "COM10" is not, because the stem must have exactly
  // four characters.
  if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
      stem[3] <= '9') {
    reserved = true;
  }
  return (reserved ? "_" : "") + name + ".pdf";
}

}  // namespace lumeno::pdf
