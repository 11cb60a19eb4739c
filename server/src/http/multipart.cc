/*
 * Extracts one named part from a multipart/form-data body held fully in memory. ReadFormFile takes
 * the boundary from the Content-Type header, then walks the body from delimiter to delimiter,
 * reading each part's headers until the wanted field name turns up. Param serves both the boundary
 * and the part's name and filename. Only the matching part's data is copied; the others are
 * skipped as views.
 */
#include "http/multipart.h"

#include <cctype>

namespace lumeno::http {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value of `name=` in a header's parameters, quoted or not.
std::optional<std::string> Param(std::string_view header, std::string_view name) {
  // The search runs on the lower-cased copy, so `name` must be given in lower case. Values are cut
  // from the original header at the same offsets, which keeps the case of a boundary.
  const std::string lower = Lower(header);
  std::size_t pos = 0;
  while ((pos = lower.find(name, pos)) != std::string::npos) {
    // The character before the match must start a parameter. In `filename="a.png"` the text "name"
    // is found after an "e" and skipped, so a search for "name" does not return the filename.
    const bool starts = pos == 0 || lower[pos - 1] == ';' || lower[pos - 1] == ' ';
    const std::size_t eq = pos + name.size();
    if (!starts || eq >= header.size() || header[eq] != '=') {
      pos = eq;
      continue;
    }
    std::size_t v = eq + 1;
    if (v < header.size() && header[v] == '"') {
      const auto end = header.find('"', v + 1);
      if (end == std::string_view::npos) return std::nullopt;
      return std::string(header.substr(v + 1, end - v - 1));
    }
    auto end = header.find(';', v);
    if (end == std::string_view::npos) end = header.size();
    std::string out(header.substr(v, end - v));
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
    return out;
  }
  return std::nullopt;
}

Status Invalid(const char* why) {
  return Status(ErrorCode::kValidation, std::string("Expected a multipart form upload: ") + why);
}

}  // namespace

StatusOr<FormFile> ReadFormFile(std::string_view content_type, std::string_view body,
                                std::string_view field) {
  if (Lower(content_type).rfind("multipart/form-data", 0) != 0) {
    return Invalid("the body is not multipart/form-data");
  }
  const auto boundary = Param(content_type, "boundary");
  if (!boundary || boundary->empty() || boundary->size() > 200) return Invalid("no boundary");
  const std::string delimiter = "--" + *boundary;
  std::size_t pos = body.find(delimiter);
  if (pos == std::string_view::npos) return Invalid("no parts");
  while (true) {
    // At the top of each round `pos` stands on a delimiter; this steps past it to the two
    // characters that tell another part from the end.
    pos += delimiter.size();
    if (body.substr(pos, 2) == "--") break;  // the closing delimiter
    if (body.substr(pos, 2) != "\r\n") return Invalid("malformed delimiter");
    pos += 2;
    const auto headers_end = body.find("\r\n\r\n", pos);
    if (headers_end == std::string_view::npos) return Invalid("malformed part headers");
    const std::string_view headers = body.substr(pos, headers_end - pos);
    const std::size_t data_start = headers_end + 4;
    // The line break before a delimiter belongs to the delimiter, not to the data. An empty file
    // has it right at data_start, which gives zero bytes of data.
    const auto next = body.find("\r\n" + delimiter, data_start);
    if (next == std::string_view::npos) return Invalid("unterminated part");

    std::string disposition;
    std::string type;
    std::size_t line_start = 0;
    while (line_start <= headers.size()) {
      auto line_end = headers.find("\r\n", line_start);
      if (line_end == std::string_view::npos) line_end = headers.size();
      const std::string_view line = headers.substr(line_start, line_end - line_start);
      const auto colon = line.find(':');
      if (colon != std::string_view::npos) {
        const std::string name = Lower(line.substr(0, colon));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        if (name == "content-disposition") disposition = std::string(value);
        if (name == "content-type") type = std::string(value);
      }
      // On the last line line_end equals headers.size(), so this moves past the end and stops the
      // loop.
      line_start = line_end + 2;
    }
    // A part without a name gives nullopt, which equals no string, so it can't match even an empty
    // `field`. The first matching part wins.
    if (Param(disposition, "name") == std::string(field)) {
      return FormFile{Param(disposition, "filename").value_or(""), type,
                      std::string(body.substr(data_start, next - data_start))};
    }
    // Skips only the line break, leaving `pos` on the delimiter as the next round expects.
    pos = next + 2;
  }
  return Status(ErrorCode::kValidation,
                "Upload a file in the form field \"" + std::string(field) + "\"");
}

}  // namespace lumeno::http
