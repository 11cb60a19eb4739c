#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno::updater {

// A semantic version (major.minor.patch, optional pre-release, ignored build metadata).
struct SemVer {
  unsigned long long major = 0;
  unsigned long long minor = 0;
  unsigned long long patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers; empty for a release
};

// Parses a semantic version text; nullopt when it is not one.
std::optional<SemVer> ParseSemVer(std::string_view text);

// Semantic-version precedence: negative, zero or positive as `a` is older, equal or newer.
int Compare(const SemVer& a, const SemVer& b);

}  // namespace lumeno::updater
