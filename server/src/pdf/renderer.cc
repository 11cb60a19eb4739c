#include "pdf/renderer.h"

#include <stdexcept>

#include "pdf/templates.h"

namespace lumeno::pdf {

bool IsTemplateName(const std::string& name) {
  return name == "Classic" || name == "Modern" || name == "Minimal" || name == "Branded" ||
         name == "Thermal";
}

std::string Renderer::Render(const RenderModel& model, const std::string& template_name) const {
  if (const std::string problem = Problem(); !problem.empty()) throw std::runtime_error(problem);
  std::unique_ptr<Canvas> canvas;
  if (template_name == "Modern") {
    canvas = RenderModern(model, fonts_);
  } else if (template_name == "Minimal") {
    canvas = RenderMinimal(model, fonts_);
  } else if (template_name == "Branded") {
    canvas = RenderBranded(model, fonts_);
  } else if (template_name == "Thermal") {
    canvas = RenderThermal(model, fonts_);
  } else {
    canvas = RenderClassic(model, fonts_);
  }
  return canvas->Save();
}

}  // namespace lumeno::pdf
