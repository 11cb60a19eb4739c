/*
 * Recognises links by their scheme, ignoring case, and keeps the latest one across launches.
 */
#include "lib/deep_links.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "lib/identity.h"

namespace lumeno {

bool IsDeepLink(std::string_view arg) {
  const std::string_view scheme = identity::kLinkScheme;
  // Arguments no longer than the scheme leave here, which keeps the index in range and gives
  // std::equal enough characters to read.
  if (arg.size() <= scheme.size() || arg[scheme.size()] != ':') return false;
  return std::equal(scheme.begin(), scheme.end(), arg.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

void DeepLinks::Receive(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    if (IsDeepLink(arg)) current_ = arg;
  }
}

}  // namespace lumeno
