#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace lumeno {

// One entry of the embedded content table: an absolute request path and the file's bytes,
// Brotli-compressed. The table is generated at build time from the client's build output.
struct EmbeddedFile {
  std::string_view path;        // for example "/index.html"
  std::string_view compressed;  // Brotli stream
  std::size_t size;             // size once decompressed
};

// The generated table, sorted by path (tools/embed_content.cc writes it).
std::span<const EmbeddedFile> GeneratedContentTable();

}  // namespace lumeno
