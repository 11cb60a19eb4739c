/*
 * Serves files from a compressed in-memory table by request path. Fetch normalises the path, tries
 * the candidates in turn until one is in the table, then decompresses that entry and adds its MIME
 * type. Table lookups go through Find, a binary search, so the table must be sorted by path.
 */
#include "lib/content_lookup.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>

#include "lib/mime.h"

namespace lumeno {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string NormaliseRequestPath(std::string_view request_path) {
  // Cut before decoding, so an encoded "%3F" stays in the path as a literal '?'.
  const auto end = request_path.find_first_of("?#");
  if (end != std::string_view::npos) request_path = request_path.substr(0, end);
  std::string path = "/";
  for (std::size_t i = 0; i < request_path.size(); ++i) {
    const char c = request_path[i];
    // An escape needs two hex digits: "%20" gives 2 * 16 + 0 = 32, a space. A cut-off or invalid
    // one, such as a final "%2" or "%zz", is kept as written.
    if (c == '%' && i + 2 < request_path.size()) {
      const int hi = HexValue(request_path[i + 1]);
      const int lo = HexValue(request_path[i + 2]);
      if (hi >= 0 && lo >= 0) {
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    if (c == '/' && path.back() == '/') continue;  // leading and doubled slashes
    path += c;
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::optional<std::string> ResolveContentPath(std::string_view request_path,
                                              const std::function<bool(std::string_view)>& exists) {
  const std::string path = NormaliseRequestPath(request_path);
  if (path != "/") {
    // "/docs" is tried as "/docs", "/docs.html" and "/docs/index.html", in that order, so an exact
    // name wins over the derived ones.
    const std::array<std::string, 3> candidates{path, path + ".html", path + "/index.html"};
    for (const auto& candidate : candidates) {
      if (exists(candidate)) return candidate;
    }
  }
  if (exists("/index.html")) return std::string("/index.html");
  return std::nullopt;
}

const EmbeddedFile* EmbeddedContent::Find(std::string_view path) const {
  const auto it =
      std::lower_bound(files_.begin(), files_.end(), path,
                       [](const EmbeddedFile& f, std::string_view p) { return f.path < p; });
  // lower_bound gives the first path not less than the wanted one, which may be a different file
  // or the end.
  if (it == files_.end() || it->path != path) return nullptr;
  return &*it;
}

bool EmbeddedContent::Contains(std::string_view path) const { return Find(path) != nullptr; }

std::optional<ServedFile> EmbeddedContent::Fetch(std::string_view request_path) const {
  const auto resolved =
      ResolveContentPath(request_path, [this](std::string_view p) { return Contains(p); });
  if (!resolved) return std::nullopt;
  // Cannot be null: Contains accepted this path through the same search.
  const EmbeddedFile* file = Find(*resolved);
  auto bytes = BrotliDecompress(file->compressed, file->size);
  if (!bytes) return std::nullopt;
  return ServedFile{*resolved, MimeTypeForPath(*resolved), std::move(*bytes)};
}

std::optional<std::string> BrotliDecompress(std::string_view compressed, std::size_t size) {
  std::string out(size, '\0');
  std::size_t decoded = size;
  if (size == 0) return out;
  const auto result = BrotliDecoderDecompress(
      compressed.size(), reinterpret_cast<const std::uint8_t*>(compressed.data()), &decoded,
      reinterpret_cast<std::uint8_t*>(out.data()));
  // decoded went in as the room available and now holds the bytes written; fewer than size means
  // that the stream and the recorded size disagree.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != size) return std::nullopt;
  return out;
}

}  // namespace lumeno
