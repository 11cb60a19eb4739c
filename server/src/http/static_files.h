#pragma once

// Serves the built client from a folder: files by path with their MIME type, and index.html for
// any other path without a file extension (the single-page fallback). Paths cannot leave the
// folder. Thread-safe (reads the disk on each request).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "http/request.h"

namespace lumeno::http {

std::string_view MimeTypeFor(std::string_view path);

class StaticFiles {
 public:
  explicit StaticFiles(std::filesystem::path root);
  bool enabled() const { return !root_.empty(); }
  // The answer for a GET or HEAD of `path`, or nothing when no file answers it.
  std::optional<Response> Serve(std::string_view path) const;

 private:
  std::optional<Response> ServeFile(const std::filesystem::path& file, bool fallback) const;
  std::filesystem::path root_;
};

}  // namespace lumeno::http
