/*
 * Parses semantic version texts and orders them by precedence. ParseSemVer cuts off build metadata
 * at the first plus, then the pre-release at the first dash, and reads what is left as the
 * three-part core; in this order a dash inside build metadata is not taken for the start of a
 * pre-release. CompareIdentifier relies on a check made while parsing, that numeric identifiers
 * have no leading zeros.
 */
#include "updater/version.h"

#include <algorithm>
#include <charconv>

namespace lumeno::updater {
namespace {

bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A numeric field: digits without a leading zero (except "0" itself).
std::optional<unsigned long long> Number(std::string_view s) {
  if (!IsDigits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  unsigned long long value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // A digit string too large for the type sets ec, so an overflowing field is refused rather than
  // wrapped.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

bool IsIdentifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = s.find(sep, start);
    // Empty parts are kept: "a..b" gives three parts and an empty text gives one, which the
    // callers' checks then refuse.
    parts.push_back(s.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

int CompareIdentifier(const std::string& a, const std::string& b) {
  const bool a_num = IsDigits(a);
  const bool b_num = IsDigits(b);
  if (a_num && b_num) {
    // Without leading zeros the longer digit string is the larger number, so 2 sorts before 11;
    // equal lengths compare correctly as text.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
  }
  if (a_num != b_num) return a_num ? -1 : 1;  // numeric identifiers sort first
  return a.compare(b);
}

}  // namespace

std::optional<SemVer> ParseSemVer(std::string_view text) {
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    for (const auto part : Split(text.substr(plus + 1), '.')) {
      if (!IsIdentifier(part)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  SemVer v;
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (const auto part : Split(text.substr(dash + 1), '.')) {
      if (!IsIdentifier(part) || (IsDigits(part) && !Number(part))) return std::nullopt;
      v.pre_release.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  const auto core = Split(text, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = Number(core[0]);
  const auto minor = Number(core[1]);
  const auto patch = Number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

int Compare(const SemVer& a, const SemVer& b) {
  for (const auto& [x, y] : {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}}) {
    if (x != y) return x < y ? -1 : 1;
  }
  // A release is newer than any of its pre-releases.
  if (a.pre_release.empty() || b.pre_release.empty()) {
    // Two releases give 1 - 1 = 0, a release against a pre-release 1 - 0 = 1, and the reverse -1.
    return static_cast<int>(a.pre_release.empty()) - static_cast<int>(b.pre_release.empty());
  }
  const std::size_t n = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (const int c = CompareIdentifier(a.pre_release[i], b.pre_release[i]); c != 0) {
      return c < 0 ? -1 : 1;
    }
  }
  // All shared identifiers are equal here, so the longer list is newer: alpha comes before
  // alpha.1.
  if (a.pre_release.size() == b.pre_release.size()) return 0;
  return a.pre_release.size() < b.pre_release.size() ? -1 : 1;
}

}  // namespace lumeno::updater
