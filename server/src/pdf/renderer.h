#pragma once

// Turns a render model into PDF bytes in one of the five templates ("Classic", "Modern",
// "Minimal", "Branded", "Thermal"; any other name draws "Classic"). The two font files are read
// once, at the first call that finds them, and kept (copies of a Renderer share them); drawing
// does no other input or output. Thread-safe: every call builds its own document.

#include <memory>
#include <mutex>
#include <string>

#include "pdf/canvas.h"
#include "pdf/render_model.h"

namespace lumeno::pdf {

bool IsTemplateName(const std::string& name);

class Renderer {
 public:
  explicit Renderer(FontFiles files)
      : files_(std::move(files)), fonts_(std::make_shared<Fonts>()) {}

  // Empty when rendering can work; otherwise what is missing (for the log).
  std::string Problem() const;

  // The PDF bytes; throws std::runtime_error when the fonts are missing or the PDF library fails.
  std::string Render(const RenderModel& model, const std::string& template_name) const;

 private:
  struct Fonts {
    std::mutex mu;
    std::shared_ptr<const FontData> data;  // null until both files have been read
  };
  // The fonts' contents; reads the files while they have not been read yet, and throws
  // std::runtime_error when one cannot be.
  std::shared_ptr<const FontData> LoadedFonts() const;

  FontFiles files_;
  std::shared_ptr<Fonts> fonts_;
};

}  // namespace lumeno::pdf
