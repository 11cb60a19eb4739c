/*
 * Maps a path to a MIME type through a small fixed table, and tells which types count as text.
 * Both functions work on plain strings and keep no state.
 */
#include "lib/mime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace lumeno {
namespace {

// Keys must be lower case and without the dot, because the extension is lower-cased before the
// comparison. The array size is spelled out, so change it together with the rows.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kTypes{{
    {"html", "text/html"},        {"htm", "text/html"},
    {"css", "text/css"},          {"js", "text/javascript"},
    {"mjs", "text/javascript"},   {"json", "application/json"},
    {"map", "application/json"},  {"webmanifest", "application/manifest+json"},
    {"wasm", "application/wasm"}, {"png", "image/png"},
    {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},         {"webp", "image/webp"},
    {"avif", "image/avif"},       {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},      {"woff", "font/woff"},
    {"woff2", "font/woff2"},      {"ttf", "font/ttf"},
    {"otf", "font/otf"},          {"txt", "text/plain"},
    {"md", "text/markdown"},      {"pdf", "application/pdf"},
}};

}  // namespace

// Only the text after the last dot of the last path segment counts: "/photo.JPG" gives "jpg" and
// so "image/jpeg". A query is not stripped, so pass the path alone. The returned view points at a
// string literal and never at `path`.
std::string_view MimeTypeForPath(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == name.size()) return "application/octet-stream";
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [known, mime] : kTypes) {
    if (known == ext) return mime;
  }
  return "application/octet-stream";
}

bool IsTextMimeType(std::string_view mime) {
  return mime.starts_with("text/") || mime == "application/json" ||
         mime == "application/manifest+json" || mime == "image/svg+xml";
}

}  // namespace lumeno
