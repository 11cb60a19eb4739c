#pragma once

// Turns a render model into PDF bytes in one of the five templates ("Classic", "Modern",
// "Minimal", "Branded", "Thermal"; any other name draws "Classic"). Drawing does no input or
// output beyond reading the two font files. Thread-safe: every call builds its own document.

#include <string>

#include "pdf/canvas.h"
#include "pdf/render_model.h"

namespace lumeno::pdf {

bool IsTemplateName(const std::string& name);

class Renderer {
 public:
  explicit Renderer(FontFiles fonts) : fonts_(std::move(fonts)) {}

  // Empty when rendering can work; otherwise what is missing (for the log).
  std::string Problem() const { return CheckFontFiles(fonts_); }

  // The PDF bytes; throws std::runtime_error when the fonts are missing or the PDF library fails.
  std::string Render(const RenderModel& model, const std::string& template_name) const;

 private:
  FontFiles fonts_;
};

}  // namespace lumeno::pdf
