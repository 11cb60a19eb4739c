/*
 * Reduces addresses to a strict origin string and compares those strings to decide which page is
 * speaking. PageOrigin does the parsing; the other two functions call it on both of their
 * arguments and treat an empty origin as a refusal, so two unparsable addresses never count as
 * equal.
 */
#include "lib/page_origin.h"

#include <algorithm>
#include <cctype>

namespace lumeno {
namespace {

bool IsSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

bool IsHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::string PageOrigin(std::string_view url) {
  const auto sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return {};
  const std::string_view scheme = url.substr(0, sep);
  if (std::isalpha(static_cast<unsigned char>(scheme.front())) == 0 ||
      !std::all_of(scheme.begin(), scheme.end(), IsSchemeChar)) {
    return {};
  }
  std::string_view authority = url.substr(sep + 3);
  // With none of these characters present, find_first_of gives npos and substr keeps the whole
  // remainder.
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // Splitting at the last colon leaves any earlier one in the host, where IsHostChar refuses it.
  // An "@" is refused the same way.
  const auto colon = authority.rfind(':');
  const std::string_view host =
      colon == std::string_view::npos ? authority : authority.substr(0, colon);
  const std::string_view port =
      colon == std::string_view::npos ? std::string_view{} : authority.substr(colon + 1);
  if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostChar)) return {};
  // A colon with no digits after it is an error, not a missing port. Only the length and the
  // digits are checked, not the numeric range.
  if (colon != std::string_view::npos &&
      (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), IsDigit))) {
    return {};
  }
  std::string origin = Lower(scheme);
  origin.append("://").append(Lower(host));
  if (!port.empty()) origin.append(":").append(port);
  return origin;
}

bool IsApplicationPage(std::string_view page_url, std::string_view app_origin) {
  const std::string origin = PageOrigin(page_url);
  return !origin.empty() && origin == PageOrigin(app_origin);
}

std::string BridgeSender(std::string_view committed_uri, std::string_view current_uri) {
  const std::string origin = PageOrigin(committed_uri);
  if (origin.empty() || origin != PageOrigin(current_uri)) return {};
  return std::string(committed_uri);
}

}  // namespace lumeno
