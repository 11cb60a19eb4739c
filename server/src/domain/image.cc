/*
 * Matches leading signature bytes after a length check; for WebP, bytes 4 to 7 are skipped because
 * they hold the RIFF size.
 */
#include "domain/image.h"

namespace lumeno::domain {

std::optional<std::string> SniffImageType(std::string_view b) {
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "png";
  if (b.size() >= 3 && b.substr(0, 3) == std::string_view("\xff\xd8\xff", 3)) return "jpg";
  if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP") return "webp";
  return std::nullopt;
}

}  // namespace lumeno::domain
