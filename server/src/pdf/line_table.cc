/*
 * Turns the model's lines into a wrapped, paged table on a Canvas. DrawLineTable builds the cell
 * texts, fixes the column widths and wraps each cell with WrapText; only then are the row heights
 * known. LayoutTable turns those heights into a page and a y for each head and row without drawing
 * anything, and painting comes last. Measuring, wrapping and painting must use the same style and
 * size for a cell, or its text will not fit the column computed for it.
 */
#include "pdf/line_table.h"

#include <algorithm>

namespace lumeno::pdf {
namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kLineHeightFactor = 1.15;
constexpr Rgb kRowFill{245, 245, 245};

struct Column {
  std::string head;
  Align align = Align::kLeft;
  Style body_style = Style::kNormal;
  double width = 0;
};

double LineHeight(double size) { return size * kLineHeightFactor / kPointsPerMm; }

// The length of the UTF-8 sequence that starts with `lead`.
std::size_t CharLength(unsigned char lead) {
  // Tested from the highest range down. ASCII and stray continuation bytes both count as 1, so a
  // scan always moves forward.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

TablePages LayoutTable(double start_y, double head_height, const std::vector<double>& row_heights,
                       double top, double bottom) {
  TablePages out;
  int page = 0;
  double y = start_y;
  const double first = row_heights.empty() ? 0 : row_heights.front();
  // Keeps the head with the first row: if the two do not fit together, the table begins on page 1.
  // `y > top` prevents a break that would gain no room.
  if (y + head_height + first > bottom && y > top) {
    page = 1;
    y = top;
  }
  out.heads.push_back({page, y});
  y += head_height;
  for (double h : row_heights) {
    // With start_y 100, head 8, two rows of 10, top 15 and bottom 125, the first row sits at 108;
    // the second would end at 128, so it goes to 23 on page 1, under a head at 15, and end_y is
    // 33. The second test places an overtall row directly under a head; without it the page before
    // would hold a head and nothing else.
    if (y + h > bottom && y > top + head_height) {
      ++page;
      y = top;
      out.heads.push_back({page, y});
      y += head_height;
    }
    out.rows.push_back({page, y});
    y += h;
  }
  out.last_page = page;
  out.end_y = y;
  return out;
}

std::vector<std::string> WrapText(const Canvas& c, const std::string& text, Style style,
                                  double size, double width) {
  // A cell as wide as its widest text must not wrap it over a rounding difference.
  width += 1e-6;
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  // `<=` also takes in the empty word after a trailing space. Empty text yields one empty line, so
  // the result is never empty.
  while (i <= text.size()) {
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(i, end - i);
    const std::string candidate = line.empty() ? word : line + " " + word;
    // An empty line accepts the word whatever its width, and the loop below cuts it down. Leading
    // spaces disappear here, because the empty words they produce leave the line empty.
    if (line.empty() || c.TextWidth(candidate, style, size) <= width) {
      line = candidate;
    } else {
      lines.push_back(line);
      line = word;
    }
    // A single word wider than the column is broken where it must be, between characters.
    while (c.TextWidth(line, style, size) > width && line.size() > 1) {
      std::size_t cut = 0;
      for (std::size_t k = 0; k < line.size(); k += CharLength(line[k])) {
        const std::size_t next = k + CharLength(line[k]);
        if (c.TextWidth(line.substr(0, next), style, size) > width) break;
        cut = next;
      }
      // Even a column narrower than one character gives up a whole character per pass; with a cut
      // of 0 the loop would never end.
      if (cut == 0) cut = CharLength(line[0]);
      // What is left is a single multi-byte character, which cannot be split further.
      if (cut >= line.size()) break;
      lines.push_back(line.substr(0, cut));
      line = line.substr(cut);
    }
    i = end + 1;
  }
  lines.push_back(line);
  return lines;
}

double DrawLineTable(Canvas& c, const RenderModel& m, double start_y, double mx, double my,
                     const TableStyle& style) {
  // The order must match the cells pushed into each row below, and the description must stay at
  // index 1, which the width code skips.
  std::vector<Column> columns = {{"#", Align::kCenter}, {"Description"}, {"Qty", Align::kRight}};
  if (m.show_fulfillment) columns.push_back({"Collected", Align::kCenter});
  columns.push_back({"Unit Price", Align::kRight});
  columns.push_back({"Tax", Align::kRight});
  columns.push_back({"Total", Align::kRight, Style::kBold});

  std::vector<std::vector<std::string>> body;
  body.reserve(m.lines.size());
  for (const Line& line : m.lines) {
    std::vector<std::string> row = {std::to_string(line.index), line.description,
                                    QuantityText(line.quantity)};
    if (m.show_fulfillment) {
      row.push_back(ShortNumber(line.quantity_fulfilled) + "/" + ShortNumber(line.quantity));
    }
    row.push_back(FormatGhs(line.unit_price_pesewas));
    row.push_back(FormatGhs(line.tax_pesewas));
    row.push_back(FormatGhs(line.total_pesewas));
    body.push_back(std::move(row));
  }

  // Every column but the description as wide as its widest cell; the description takes the rest.
  const double available = c.width() - 2 * mx;
  double fixed = 0;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    if (k == 1) continue;
    // "#" keeps its set width unless a long document's numbers need more (DejaVu's digits are
    // wider than Helvetica's).
    double w = c.TextWidth(columns[k].head, Style::kBold, style.head_size);
    for (const auto& row : body) {
      w = std::max(w, c.TextWidth(row[k], columns[k].body_style, style.body_size));
    }
    w += 2 * style.padding;
    if (k == 0) w = std::max(w, style.index_width);
    columns[k].width = w;
    fixed += w;
  }
  const double min_description = std::min(30.0, available / 3);
  // When the other columns leave the description too little, they shrink in proportion and their
  // cells may wrap. With 180 available and 160 fixed, the minimum is 30, the scale is 150 / 160 =
  // 0.9375, and the description gets exactly 30.
  if (available - fixed < min_description) {
    const double scale = (available - min_description) / fixed;
    fixed = 0;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (k == 1) continue;
      columns[k].width *= scale;
      fixed += columns[k].width;
    }
  }
  columns[1].width = available - fixed;

  auto wrap_row = [&](const std::vector<std::string>& cells, bool head) {
    std::vector<std::vector<std::string>> wrapped;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const Style s = head ? Style::kBold : columns[k].body_style;
      const double size = head ? style.head_size : style.body_size;
      wrapped.push_back(WrapText(c, cells[k], s, size, columns[k].width - 2 * style.padding));
    }
    return wrapped;
  };
  // The cell with the most lines sets the row's height. At 9 pt a line is 9 * 1.15 / 2.8346 = 3.65
  // mm, so two lines with a padding of 2 make 11.3 mm.
  auto height_of = [&](const std::vector<std::vector<std::string>>& cells, double size) {
    std::size_t lines = 1;
    for (const auto& cell : cells) lines = std::max(lines, cell.size());
    return static_cast<double>(lines) * LineHeight(size) + 2 * style.padding;
  };

  std::vector<std::string> head_cells;
  for (const Column& col : columns) head_cells.push_back(col.head);
  const auto head = wrap_row(head_cells, true);
  const double head_height = height_of(head, style.head_size);
  std::vector<std::vector<std::vector<std::string>>> rows;
  std::vector<double> heights;
  rows.reserve(body.size());
  heights.reserve(body.size());
  for (const auto& row : body) {
    rows.push_back(wrap_row(row, false));
    heights.push_back(height_of(rows.back(), style.body_size));
  }

  // LayoutTable counts pages from 0 at the table's start; this offset turns its numbers into
  // canvas pages, which must exist before SetPage selects them.
  const int first_page = c.CurrentPage();
  const TablePages pages = LayoutTable(start_y, head_height, heights, my + 5, c.height() - my - 8);
  while (c.PageCount() < first_page + pages.last_page) c.AddPage();

  auto draw_cells = [&](const std::vector<std::vector<std::string>>& cells, double y, double size,
                        bool is_head, Rgb color) {
    double x = mx;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const Column& col = columns[k];
      c.Font(size, is_head ? Style::kBold : col.body_style, color);
      // Text wants a baseline, not a top, so the first line goes 0.85 of the font size lower: 2.7
      // mm at 9 pt.
      double baseline = y + style.padding + size * 0.85 / kPointsPerMm;
      for (const std::string& text : cells[k]) {
        double tx = x + style.padding;
        if (col.align == Align::kRight) tx = x + col.width - style.padding;
        if (col.align == Align::kCenter) tx = x + col.width / 2;
        c.Text(text, tx, baseline, col.align);
        baseline += LineHeight(size);
      }
      x += col.width;
    }
  };
  for (const TablePages::Place& place : pages.heads) {
    c.SetPage(first_page + place.page);
    if (!(style.head_fill == kWhite)) {
      // The fill goes down before the cells, since later drawing covers earlier drawing.
      c.FillRect(mx, place.y, available, head_height, style.head_fill);
    }
    draw_cells(head, place.y, style.head_size, true, style.head_text);
    if (style.head_border > 0) {
      c.Rule(mx, place.y + head_height, mx + available, style.head_border, {200, 200, 200});
    }
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const TablePages::Place& place = pages.rows[r];
    c.SetPage(first_page + place.page);
    // `r` counts over the whole table, so the stripes begin with the first row and carry on across
    // page breaks.
    if (style.alternate && r % 2 == 0) {
      c.FillRect(mx, place.y, available, heights[r], kRowFill);
    }
    draw_cells(rows[r], place.y, style.body_size, false, style.body_text);
  }
  // `end_y` is a position on this page, so whatever the caller draws next has to land here.
  c.SetPage(first_page + pages.last_page);
  return pages.end_y;
}

}  // namespace lumeno::pdf
