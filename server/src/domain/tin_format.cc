/*
 * Recognises the two written forms of a taxpayer number and returns one uniform spelling, judging
 * only the shape and not whether the number is registered.
 */
#include "domain/tin_format.h"

#include <algorithm>
#include <cctype>

#include "domain/validation.h"

namespace lumeno::domain {
namespace {

bool AllDigits(std::string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::string> NormaliseGhanaTin(std::string_view tin) {
  std::string t = Trim(tin);
  for (char& c : t) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (t.size() == 11 && std::string_view("PCGQV").find(t[0]) != std::string_view::npos &&
      AllDigits(std::string_view(t).substr(1))) {
    return t;
  }
  if (t.rfind("GHA", 0) != 0) return std::nullopt;
  std::string_view rest = std::string_view(t).substr(3);
  std::string digits;
  // For "GHA-123456789-0" the rest is "-123456789-0": 12 characters with hyphens at 0 and 10. Both
  // are dropped, leaving ten digits.
  if (rest.size() == 12 && rest[0] == '-' && rest[10] == '-') {
    digits = std::string(rest.substr(1, 9)) + std::string(rest.substr(11));
  } else if (rest.size() == 10) {
    digits = std::string(rest);
  } else {
    return std::nullopt;
  }
  // A misplaced hyphen, as in "GHA-123456789", passes the length test above and is caught here.
  if (!AllDigits(digits)) return std::nullopt;
  return "GHA-" + digits.substr(0, 9) + "-" + digits.substr(9);
}

}  // namespace lumeno::domain
