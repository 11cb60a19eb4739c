/*
 * Maps a request path to a file below the root folder and builds the client's security policy
 * header. Serve checks the path segment by segment, resolves it on disk, confirms that the result
 * still lies under the root, and has ServeFile read it and set the headers. Paths that match no
 * file get index.html if their last segment has no dot. An empty `root_` means that serving is
 * off. Nothing is cached in memory, so a changed file shows on the next request.
 */
#include "http/static_files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace lumeno::http {
namespace fs = std::filesystem;

// The result points to static text, so it stays valid after `path` is gone.
std::string_view MimeTypeFor(std::string_view path) {
  struct Entry {
    std::string_view ext;
    std::string_view type;
  };
  static constexpr Entry kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".wasm", "application/wasm"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".txt", "text/plain; charset=utf-8"},
      {".xml", "application/xml"},
      {".pdf", "application/pdf"},
  };
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "application/octet-stream";
  }
  // Only the last extension counts, in any case: "LOGO.PNG" is image/png, while "a.tar.gz" is
  // looked up as ".gz" and gets the default type.
  std::string ext(path.substr(dot));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& e : kTypes) {
    if (e.ext == ext) return e.type;
  }
  return "application/octet-stream";
}

namespace {

bool IsHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
}

// "scheme://host[:port]" of an http(s) address, lower-cased; empty for anything else, so that no
// text of the setting can reach the policy but an origin.
std::string HttpOrigin(std::string_view url) {
  const auto sep = url.find("://");
  if (sep == std::string_view::npos) return {};
  std::string scheme(url.substr(0, sep));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return {};
  std::string_view authority = url.substr(sep + 3);
  // Cuts off path, query and fragment. If none is there, find_first_of gives npos and substr keeps
  // the whole text.
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // "Files:8443" splits into host "Files" and port "8443". Without a colon, npos makes the host
  // the whole authority.
  const auto colon = authority.rfind(':');
  const std::string_view host = authority.substr(0, colon);
  const std::string_view port =
      colon == std::string_view::npos ? std::string_view{} : authority.substr(colon + 1);
  // This refuses user info, bracketed IPv6 addresses, spaces and semicolons; a semicolon would
  // otherwise end the directive and begin another.
  if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostChar)) return {};
  // Once there is a colon, one to five digits must follow, so "files:" is refused rather than read
  // as having no port.
  if (colon != std::string_view::npos &&
      (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
         return std::isdigit(static_cast<unsigned char>(c)) != 0;
       }))) {
    return {};
  }
  std::string origin = scheme + "://";
  for (char c : host) origin += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!port.empty()) origin.append(":").append(port);
  return origin;
}

}  // namespace

std::string ClientContentSecurityPolicy(std::string_view public_url) {
  std::string files = HttpOrigin(public_url);
  // The leading space lets the origin be appended straight after the last source of a directive;
  // when empty, it adds nothing.
  if (!files.empty()) files.insert(0, 1, ' ');
  std::string policy =
      "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "
      "style-src 'self' 'unsafe-inline'; ";
  policy.append("img-src 'self' data: blob:").append(files).append("; ");
  policy.append("font-src 'self' data:; ");
  policy.append("connect-src 'self'").append(files).append("; ");
  policy.append(
      "worker-src 'self' blob:; frame-src 'self' blob:; object-src 'none'; base-uri 'self'; "
      "form-action 'self'; frame-ancestors 'none'");
  return policy;
}

StaticFiles::StaticFiles(fs::path root, std::string content_security_policy)
    : content_security_policy_(std::move(content_security_policy)) {
  if (root.empty()) return;
  std::error_code ec;
  // Resolves links and makes the path absolute, the form that Serve compares against. It fails if
  // the folder does not exist, and serving then stays off.
  root_ = fs::canonical(root, ec);
  if (ec) root_.clear();
}

std::optional<Response> StaticFiles::ServeFile(const fs::path& file, bool fallback) const {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Response r;
  r.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  r.content_type = std::string(MimeTypeFor(file.string()));
  const std::string rel = file.lexically_relative(root_).generic_string();
  // Vite puts content-hashed names under assets/: those never change.
  const bool immutable = !fallback && rel.rfind("assets/", 0) == 0;
  r.headers.emplace_back("Cache-Control",
                         immutable ? "public, max-age=31536000, immutable" : "no-cache");
  if (!content_security_policy_.empty()) {
    r.headers.emplace_back("Content-Security-Policy", content_security_policy_);
  }
  return r;
}

std::optional<Response> StaticFiles::Serve(std::string_view path) const {
  if (root_.empty()) return std::nullopt;
  fs::path rel;
  std::string_view last;
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '/') {
      ++i;
      continue;
    }
    auto j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    const std::string_view seg = path.substr(i, j - i);
    // Besides the dot segments, this refuses the backslash, a separator on Windows, and the zero
    // byte, which would cut the name short in system calls.
    if (seg == "." || seg == ".." || seg.find('\\') != std::string_view::npos ||
        seg.find('\0') != std::string_view::npos) {
      return std::nullopt;
    }
    // Appending an absolute path would replace what was built so far; a segment holds no slash, so
    // it is added below.
    rel /= std::string(seg);
    last = seg;
    i = j;
  }
  std::error_code ec;
  if (!rel.empty()) {
    // Follows links, and unlike canonical accepts a path that does not exist.
    const fs::path candidate = fs::weakly_canonical(root_ / rel, ec);
    // Compares whole path components, so a root "/srv/web" does not match "/srv/web2", as a plain
    // text prefix would.
    const auto [root_end, unused] =
        std::mismatch(root_.begin(), root_.end(), candidate.begin(), candidate.end());
    // `ec` must be tested first, since is_regular_file overwrites it. A folder is no regular file
    // and goes on to the fallback.
    if (!ec && root_end == root_.end() && fs::is_regular_file(candidate, ec)) {
      return ServeFile(candidate, false);
    }
  }
  // The single-page fallback: application routes have no file extension.
  if (last.find('.') != std::string_view::npos) return std::nullopt;
  // "/" has no segments, so `last` is empty and it lands here too. A missing "app.js" gets no
  // answer above, rather than HTML in place of a script.
  return ServeFile(root_ / "index.html", true);
}

}  // namespace lumeno::http
