/*
 * Picks the template function for a model and returns the finished PDF as bytes. Render and
 * Problem both go through LoadedFonts, so a Problem call that finds the fonts has already filled
 * the cache Render draws from.
 */
#include "pdf/renderer.h"

#include <stdexcept>

#include "pdf/templates.h"

namespace lumeno::pdf {

bool IsTemplateName(const std::string& name) {
  return name == "Classic" || name == "Modern" || name == "Minimal" || name == "Branded" ||
         name == "Thermal";
}

std::shared_ptr<const FontData> Renderer::LoadedFonts() const {
  // The lock is held through the read, so concurrent first calls read the files once. If
  // ReadFontData throws, data stays null and the next call tries again.
  std::lock_guard lock(fonts_->mu);
  if (fonts_->data == nullptr) fonts_->data = ReadFontData(files_);
  return fonts_->data;
}

std::string Renderer::Problem() const {
  try {
    LoadedFonts();
    return "";
  } catch (const std::runtime_error& e) {
    return e.what();
  }
}

std::string Renderer::Render(const RenderModel& model, const std::string& template_name) const {
  const std::shared_ptr<const FontData> loaded = LoadedFonts();
  const FontData& fonts = *loaded;
  std::unique_ptr<Canvas> canvas;
  if (template_name == "Modern") {
    canvas = RenderModern(model, fonts);
  } else if (template_name == "Minimal") {
    canvas = RenderMinimal(model, fonts);
  } else if (template_name == "Branded") {
    canvas = RenderBranded(model, fonts);
  } else if (template_name == "Thermal") {
    canvas = RenderThermal(model, fonts);
  } else {
    canvas = RenderClassic(model, fonts);
  }
  return canvas->Save();
}

}  // namespace lumeno::pdf
