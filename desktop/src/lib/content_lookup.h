#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/embedded_file.h"

namespace lumeno {

// Percent-decodes a request path and drops any query or fragment; always returns an absolute
// path without trailing slashes ("" and "/" become "/").
std::string NormaliseRequestPath(std::string_view request_path);

// The lookup chain: the path itself, the path + ".html", the path + "/index.html",
// finally "/index.html". An empty path means "/index.html". Returns the table key found first.
std::optional<std::string> ResolveContentPath(std::string_view request_path,
                                              const std::function<bool(std::string_view)>& exists);

// A served file: the resolved table path, its MIME type and its decompressed bytes.
struct ServedFile {
  std::string path;
  std::string_view mime;
  std::string bytes;
};

// Read-only view of an embedded table. Thread-safe: the table is immutable.
class EmbeddedContent {
 public:
  explicit EmbeddedContent(std::span<const EmbeddedFile> files) : files_(files) {}

  bool Contains(std::string_view path) const;
  std::size_t size() const { return files_.size(); }

  // Resolves `request_path` through the lookup chain and decompresses the hit.
  // nullopt when nothing matches (only possible without "/index.html") or the data is corrupt.
  std::optional<ServedFile> Fetch(std::string_view request_path) const;

 private:
  const EmbeddedFile* Find(std::string_view path) const;
  std::span<const EmbeddedFile> files_;
};

// Decompresses a Brotli stream whose decompressed size is known. nullopt on corrupt data.
std::optional<std::string> BrotliDecompress(std::string_view compressed, std::size_t size);

}  // namespace lumeno
