#pragma once

// The document's line table: columns sized from their contents (the description takes what is
// left), cells wrapped to their column, and rows continued on new pages with the head repeated,
// the way the client's table plugin lays them out.

#include <string>
#include <vector>

#include "pdf/canvas.h"
#include "pdf/render_model.h"

namespace lumeno::pdf {

// Where a table's rows land, from row heights alone. A row that would pass `bottom` starts a new
// page at `top`, under a repeated head; the first page starts at `start_y`.
struct TablePages {
  struct Place {
    int page = 0;  // 0 for the page the table starts on
    double y = 0;  // the row's top
  };
  std::vector<Place> heads;  // one per page the table uses
  std::vector<Place> rows;
  int last_page = 0;
  double end_y = 0;  // below the last row
};
TablePages LayoutTable(double start_y, double head_height, const std::vector<double>& row_heights,
                       double top, double bottom);

struct TableStyle {
  Rgb head_fill, head_text;
  double head_size = 9;
  double body_size = 9;
  double padding = 2;
  Rgb body_text = kBlack;
  bool alternate = false;  // every other body row filled (245, 245, 245)
  double index_width = 10;
  double head_border = 0;  // bottom border of the head cells, drawn in (200, 200, 200)
};

// Draws the table from `start_y` with the page margins `mx` and `my`; answers where it ended (on
// the canvas's current page, which is the table's last).
double DrawLineTable(Canvas& c, const RenderModel& m, double start_y, double mx, double my,
                     const TableStyle& style);

// `text` broken into lines no wider than `width` (words kept whole where they fit).
std::vector<std::string> WrapText(const Canvas& c, const std::string& text, Style style,
                                  double size, double width);

}  // namespace lumeno::pdf
