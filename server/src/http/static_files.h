#pragma once

// Serves the built client from a folder: files by path with their MIME type, and index.html for
// any other path without a file extension (the single-page fallback), each with the client's
// content security policy. Paths cannot leave the folder. Thread-safe (reads the disk on each
// request).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "http/request.h"

namespace lumeno::http {

std::string_view MimeTypeFor(std::string_view path);

// The content security policy of the client in a browser: its own scripts and the compiled
// SQLite module (WebAssembly), styles (the toast library adds its stylesheet as a <style>
// element), images and fonts from itself, data: and blob: (logos, item images, barcodes, PDF
// previews), network calls to itself, and blob: workers and frames; no plugins, no other base,
// form target or framing page. `public_url`, when it names another origin, is where file
// addresses point: images and calls may go there too.
std::string ClientContentSecurityPolicy(std::string_view public_url);

class StaticFiles {
 public:
  // `content_security_policy`: sent with every file; empty sends none.
  explicit StaticFiles(std::filesystem::path root, std::string content_security_policy = {});
  bool enabled() const { return !root_.empty(); }
  // The answer for a GET or HEAD of `path`, or nothing when no file answers it.
  std::optional<Response> Serve(std::string_view path) const;

 private:
  std::optional<Response> ServeFile(const std::filesystem::path& file, bool fallback) const;
  std::filesystem::path root_;
  std::string content_security_policy_;
};

}  // namespace lumeno::http
