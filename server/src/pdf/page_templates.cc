// "Classic", "Modern", "Minimal" and "Branded": the page templates, in millimetres from the top
// left of the page.

#include "pdf/blocks.h"
#include "pdf/line_table.h"
#include "pdf/templates.h"

namespace lumeno::pdf {
namespace {

constexpr Rgb kLightRule{220, 220, 220};

// `y` moves before each further line is drawn, so the result is the baseline of the last line
// printed: y + 5 without a phone and y + 9 with one, or y + 4 and y + 7.5 in the minimal look.
double DrawParty(Sheet& s, const RenderModel& m, double y, bool minimal) {
  Canvas& c = s.canvas;
  if (minimal) {
    c.Font(8, Style::kBold, kGrey);
    c.Text("Bill To", s.mx, y);
    y += 4;
    c.Font(9, Style::kNormal, kBlack);
    c.Text(m.party_name, s.mx, y);
    if (!m.party_phone.empty()) {
      y += 3.5;
      c.Font(9, Style::kNormal, kGrey);
      c.Text("Tel: " + m.party_phone, s.mx, y);
    }
    return y;
  }
  c.Font(10, Style::kBold, kBlack);
  c.Text("Bill To:", s.mx, y);
  y += 5;
  c.Font(10, Style::kNormal, kBlack);
  c.Text(m.party_name, s.mx, y);
  if (!m.party_phone.empty()) {
    y += 4;
    c.Text("Tel: " + m.party_phone, s.mx, y);
  }
  return y;
}

// Font sizes are in points, positions and steps in millimetres. The defaults are the look
// RenderClassic uses; the other templates override fields by name.
struct TotalsLook {
  double width = 85;
  double size = 10;
  double step = 5;
  double total_size = 12;
  double total_step = 6;
  bool bar = false;  // the total on a filled accent bar; otherwise a rule above it
  Rgb rule_color = kBlack;
  double rule_width = 0.3;
  Rgb accent = kBlack;
  bool accent_rule = false;  // "Branded": an accent rule across before the bar
};

// Handed to TotalRows as a plain function pointer, so it cannot become a capturing lambda.
std::string CovidLevyLabel(const std::string& rate) { return "COVID Levy (" + rate + "%)"; }

double DrawTotals(Sheet& s, const RenderModel& m, double y, const TotalsLook& look) {
  Canvas& c = s.canvas;
  const auto rows = TotalRows(m, CovidLevyLabel);
  // Room is requested once for the whole block, because the loop below does not look at the page
  // again. The request is generous: five rows in the default look ask for 25 + 6 + 4 = 35 mm,
  // while the loop advances 4 * 5 + 2 + 6 = 28.
  y = RoomFor(s, y, static_cast<double>(rows.size()) * look.step + look.total_step + 4);
  const double left = s.right() - look.width;
  const double end = s.right();
  for (const TotalRow& row : rows) {
    if (row.kind == TotalRow::Kind::kTotal) {
      if (!look.bar) {
        // 0.35 is roughly one point in millimetres. In the default look the rule falls at y - 4.5,
        // half a millimetre under the previous row's baseline, and the total's baseline ends up
        // 6.5 below the rule.
        c.Rule(left, y - look.size * 0.35 - 1, end, look.rule_width, look.rule_color);
        y += 2;
        c.Font(look.total_size, Style::kBold);
        c.Text(row.label, left, y);
        c.Text(row.value, end, y, Align::kRight);
      } else {
        y += 2;
        if (look.accent_rule) c.Rule(left, y - 6.5, end, 0.5, look.accent);
        // The bar runs from 5.5 above the baseline to 2.5 below it. Its 87 is the default width of
        // 85 plus the 2 it extends to the left, so it ends at the right margin; a barred look with
        // another width needs this number changed too. With a total_step of 8 the next baseline is
        // 5.5 below the bar.
        c.FillRect(left - 2, y - 5.5, 87, 8, look.accent);
        c.Font(look.total_size, Style::kBold, kWhite);
        c.Text(row.label, left, y);
        c.Text(row.value, end - 1, y, Align::kRight);
      }
      y += look.total_step;
      continue;
    }
    // Set again for each row, because the total leaves a bold font behind, and after a bar a white
    // one. The colour argument defaults to black.
    c.Font(look.size, row.kind == TotalRow::Kind::kBalance ? Style::kBold : Style::kNormal);
    c.Text(row.label, left, y);
    c.Text(row.value, end, y, Align::kRight);
    y += look.step;
  }
  return y;
}

// Notes and terms, signature, then the footer on every page.
void Finish(Sheet& s, const RenderModel& m, double y, double footer_size = 8,
            std::optional<double> footer_y = std::nullopt) {
  y = DrawNotesAndTerms(s, m, y);
  DrawSignature(s, m, y);
  // Footers come last because a page added after them would have none.
  DrawFooters(s, m, footer_size, footer_y);
}

// `y` is the baseline of the first line and `step` the distance to the next, so a single line can
// leave `step` at 0.
struct TextPlace {
  double size;
  double y;
  Rgb color;
  double step = 0;
};

// The logo with the company's name and lines beside it; answers the lowest y used.
double DrawCompanyBlock(Sheet& s, const RenderModel& m, double logo_x, double logo_y, double logo_w,
                        double logo_h, TextPlace name, TextPlace lines) {
  Canvas& c = s.canvas;
  const auto logo = DrawLogo(s, m, logo_x, logo_y, logo_w, logo_h);
  // The text starts 5 mm right of the width DrawLogo reports, or at the logo's own place when
  // there is no logo.
  const double x = logo ? logo_x + logo->width + 5 : logo_x;
  c.Font(name.size, Style::kBold, name.color);
  c.Text(m.company.name, x, name.y);
  c.Font(lines.size, Style::kNormal, lines.color);
  double bottom = name.y;
  const auto company = CompanyLines(m);
  for (std::size_t i = 0; i < company.size(); ++i) {
    bottom = lines.y + static_cast<double>(i) * lines.step;
    c.Text(company[i], x, bottom);
  }
  // The text may end above or below the logo. In RenderClassic three company lines end at 19 + 2 *
  // 4 = 27, so a logo 18 high placed at 10 decides the result with 28.
  return std::max(bottom, logo ? logo_y + logo->height : 0.0);
}

// Title, number and detail lines right-aligned at `x`; answers the last line's y.
double DrawHeading(Sheet& s, const RenderModel& m, double x, TextPlace title, TextPlace number,
                   TextPlace details) {
  Canvas& c = s.canvas;
  c.Font(title.size, Style::kBold, title.color);
  c.Text(m.doc_label, x, title.y, Align::kRight);
  c.Font(number.size, Style::kNormal, number.color);
  c.Text("# " + m.invoice_number, x, number.y, Align::kRight);
  c.Font(details.size, Style::kNormal, details.color);
  double y = number.y;
  const auto lines = HeadingDetailLines(m);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    y = details.y + static_cast<double>(i) * details.step;
    c.Text(lines[i], x, y, Align::kRight);
  }
  return y;
}

// The caller owns the canvas. Each template's Sheet refers to it, so the canvas has to outlive the
// Sheet.
std::unique_ptr<Canvas> NewCanvas(const RenderModel& m, const FontData& fonts) {
  const PageSize size = PageSizeOf(m.settings);
  return std::make_unique<Canvas>(fonts, size.width, size.height);
}

}  // namespace

std::unique_ptr<Canvas> RenderClassic(const RenderModel& m, const FontData& fonts) {
  auto canvas = NewCanvas(m, fonts);
  Sheet s{*canvas, 15, 10};
  const double left = DrawCompanyBlock(s, m, 15, 10, 22, 18, {18, 15, kBlack}, {9, 19, kBlack, 4});
  const double right_end =
      DrawHeading(s, m, s.right(), {22, 16, kBlack}, {12, 22, kBlack}, {10, 27, kBlack, 4});
  // The rule clears whichever side of the header reaches lower, so extra company or detail lines
  // push the rest of the page down.
  const double rule_y = std::max(left, right_end) + 4;
  s.canvas.Rule(s.mx, rule_y, s.right(), 0.3, kBlack);
  const double party_end = DrawParty(s, m, rule_y + 6, false);
  const double table_end = DrawLineTable(*canvas, m, party_end + 5, s.mx, s.my,
                                         {.head_fill = {230, 230, 230}, .head_text = kBlack});
  // DrawLineTable leaves the canvas on the table's last page, so this rule and the totals follow
  // the last row even after page breaks.
  s.canvas.Rule(s.mx, table_end + 2, s.right(), 0.15, kBlack);
  const double y = DrawTotals(s, m, table_end + 7, {});
  Finish(s, m, y);
  return canvas;
}

std::unique_ptr<Canvas> RenderModern(const RenderModel& m, const FontData& fonts) {
  auto canvas = NewCanvas(m, fonts);
  Sheet s{*canvas, 15, 10};
  const Rgb accent = HexToRgb(m.settings.accent_color);
  // The band goes first so that the white header text lies on top of it.
  s.canvas.FillRect(0, 0, s.canvas.width(), 38 + s.my, accent);
  // The ends of both header blocks can be ignored because the band's bottom is fixed at 38 + 10 =
  // 48. At most six company lines reach 25 + 5 * 3.5 = 42.5, and at most four detail lines reach
  // 33 + 3 * 4 = 45. More lines or larger steps would need a taller band.
  DrawCompanyBlock(s, m, 20, 15, 22, 18, {22, 20, kWhite}, {9, 25, kWhite, 3.5});
  DrawHeading(s, m, s.right() - 5, {26, 21, kWhite}, {13, 28, kWhite}, {10, 33, kWhite, 4});
  const double party_end = DrawParty(s, m, 38 + s.my + 8, false);
  const double table_end =
      DrawLineTable(*canvas, m, party_end + 5, s.mx, s.my,
                    {.head_fill = accent, .head_text = kWhite, .padding = 2.5, .alternate = true});
  const double y =
      DrawTotals(s, m, table_end + 5, {.total_step = 8, .bar = true, .accent = accent});
  Finish(s, m, y);
  return canvas;
}

std::unique_ptr<Canvas> RenderMinimal(const RenderModel& m, const FontData& fonts) {
  auto canvas = NewCanvas(m, fonts);
  Sheet s{*canvas, 18, 12};
  const double left = DrawCompanyBlock(s, m, 18, 12, 18, 15, {16, 17, kBlack}, {8, 21, kGrey, 3.5});
  const double right_end =
      DrawHeading(s, m, s.right(), {18, 17, kBlack}, {11, 23, kGrey}, {9, 27, kGrey, 3.5});
  const double rule_y = std::max(left, right_end) + 4;
  s.canvas.Rule(s.mx, rule_y, s.right(), 0.1, kLightRule);
  const double party_end = DrawParty(s, m, rule_y + 6, true);
  // DrawLineTable skips a white head fill, so the thin border is what sets this head apart.
  const double table_end = DrawLineTable(*canvas, m, party_end + 5, s.mx, s.my,
                                         {.head_fill = kWhite,
                                          .head_text = kBlack,
                                          .head_size = 8,
                                          .body_size = 8,
                                          .padding = 1.5,
                                          .body_text = {60, 60, 60},
                                          .index_width = 8,
                                          .head_border = 0.15});
  const double y = DrawTotals(s, m, table_end + 5,
                              {.width = 80,
                               .size = 9,
                               .step = 4.5,
                               .total_size = 11,
                               .total_step = 6,
                               .rule_color = kLightRule,
                               .rule_width = 0.1});
  // 12 is this sheet's vertical margin, so the footer is placed 10 mm above the page's bottom
  // edge.
  Finish(s, m, y, 7, s.canvas.height() - 12 + 2);
  return canvas;
}

std::unique_ptr<Canvas> RenderBranded(const RenderModel& m, const FontData& fonts) {
  auto canvas = NewCanvas(m, fonts);
  Sheet s{*canvas, 15, 10};
  Canvas& c = *canvas;
  const Rgb accent = HexToRgb(m.settings.branded_accent_color);
  const auto logo = DrawLogo(s, m, std::nullopt, 10, 30, 24);
  // `name_y` is a baseline: 16 without a logo, or 10 + 24 + 5 + 6 = 45 under a logo 24 high.
  const double name_y = (logo ? 10 + logo->height + 5 : 10) + 6;
  c.Font(20, Style::kBold, accent);
  c.Text(m.company.name, c.width() / 2, name_y, Align::kCenter);
  double y = name_y + 6;
  const auto lines = CompanyLines(m);
  c.Font(9, Style::kNormal, kGrey);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    c.Text(lines[i], c.width() / 2, y + static_cast<double>(i) * 3.5, Align::kCenter);
  }
  // Moves `y` to the last baseline printed. The empty case is handled apart because `size() - 1`
  // is unsigned and would wrap to a huge number.
  y = lines.empty() ? name_y : y + static_cast<double>(lines.size() - 1) * 3.5;
  const double rule_y = y + 2;
  c.Rule(s.mx, rule_y, s.right(), 0.5, accent);
  const double title_y = rule_y + 6;
  c.Font(16, Style::kBold, accent);
  c.Text(m.doc_label, s.mx, title_y);
  c.Font(11, Style::kNormal, kBlack);
  c.Text("# " + m.invoice_number, s.mx, title_y + 5);
  c.Font(10, Style::kNormal, kBlack);
  double details_end = title_y;
  const auto details = HeadingDetailLines(m);
  for (std::size_t i = 0; i < details.size(); ++i) {
    details_end = title_y + static_cast<double>(i) * 4;
    c.Text(details[i], s.right(), details_end, Align::kRight);
  }
  // The number stands on the left at title_y + 5 while the details run down the right, and the
  // party must clear both. Two detail lines give title_y + 16; four end at title_y + 12 and give
  // title_y + 22.
  const double party_y = std::max(title_y + 10, details_end + 4) + 2 + 4;
  const double party_end = DrawParty(s, m, party_y, false);
  const double table_end =
      DrawLineTable(c, m, party_end + 5, s.mx, s.my,
                    {.head_fill = accent, .head_text = kWhite, .alternate = true});
  const double end = DrawTotals(
      s, m, table_end + 5, {.total_step = 8, .bar = true, .accent = accent, .accent_rule = true});
  Finish(s, m, end);
  return canvas;
}

}  // namespace lumeno::pdf
