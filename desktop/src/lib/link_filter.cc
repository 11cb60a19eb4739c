/*
 * Decides whether an address may leave the application, by cheap checks on the whole text first
 * and then by its scheme.
 */
#include "lib/link_filter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace lumeno {

bool IsExternalLinkAllowed(std::string_view url) {
  if (url.empty() || url.size() > 8192) return false;
  // Taking unsigned char keeps bytes from 0x80 up from comparing as negative and being refused
  // here.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) {
    return false;
  }
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    return rest.size() > 2 && rest.starts_with("//") && rest[2] != '/';
  }
  if (scheme == "mailto" || scheme == "tel") return !rest.empty();
  return false;
}

}  // namespace lumeno
