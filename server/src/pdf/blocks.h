#pragma once

// The pieces every page template shares: the logo, page breaks, notes and terms from rich text,
// the signature and the footer on every page.

#include <optional>

#include "pdf/canvas.h"
#include "pdf/render_model.h"

namespace lumeno::pdf {

// A document being drawn with a template's margins.
struct Sheet {
  Canvas& canvas;
  double mx;  // horizontal margin
  double my;  // vertical margin

  double right() const { return canvas.width() - mx; }
};

struct Size {
  double width = 0;
  double height = 0;
};
// An image of natural size `natural` (or `fallback` when unknown) inside a box, proportions kept.
Size FitImage(Size natural, double box_width, double box_height, Size fallback);

// Draws the logo fitted into the box at (x, y), centred across the page when `x` is empty;
// answers its drawn size, or nothing without a drawable logo.
std::optional<Size> DrawLogo(Sheet& s, const RenderModel& m, std::optional<double> x, double y,
                             double w, double h);

// Starts a new page when a block ending at `y + needed` would pass the bottom limit.
double RoomFor(Sheet& s, double y, double needed);

// Rich text at the left margin from baseline `y`; answers the baseline after the last line.
double DrawRichText(Sheet& s, const std::string& source, double y, double size);
double DrawNotesAndTerms(Sheet& s, const RenderModel& m, double y);
double DrawSignature(Sheet& s, const RenderModel& m, double y);
// The footer on every page at baseline `y` (default: page height - vertical margin + 2).
void DrawFooters(Sheet& s, const RenderModel& m, double size = 8,
                 std::optional<double> y = std::nullopt);

}  // namespace lumeno::pdf
