#pragma once

// The five templates. Each draws a whole document on a fresh canvas of its own paper size.

#include <memory>

#include "pdf/canvas.h"
#include "pdf/render_model.h"

namespace lumeno::pdf {

std::unique_ptr<Canvas> RenderClassic(const RenderModel& m, const FontData& fonts);
std::unique_ptr<Canvas> RenderModern(const RenderModel& m, const FontData& fonts);
std::unique_ptr<Canvas> RenderMinimal(const RenderModel& m, const FontData& fonts);
std::unique_ptr<Canvas> RenderBranded(const RenderModel& m, const FontData& fonts);
// One long page for roll printers, 58 or 80 mm wide.
std::unique_ptr<Canvas> RenderThermal(const RenderModel& m, const FontData& fonts);

// A description cut to fit a receipt line: 21 characters and "…" when longer than 22 (15 and 16
// on 58 mm rolls). Counts characters, not bytes.
std::string ReceiptDescription(const std::string& description, bool narrow);

}  // namespace lumeno::pdf
