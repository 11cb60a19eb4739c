#pragma once

// The rules a party record must meet, wherever it comes from (the party form, the REST calls, a
// device's pushed change): the same limits the client's form applies.

#include <optional>
#include <string>
#include <string_view>

#include "common/status.h"

namespace lumeno::domain {

inline constexpr std::size_t kMaxPartyNameLength = 200;  // characters
inline constexpr std::size_t kMaxGroupNameLength = 200;

// One of the 16 regions of Ghana, as the form offers them.
bool IsGhanaRegion(std::string_view region);

// Characters (UTF-8 code points) in `text`.
std::size_t CharacterCount(std::string_view text);

// A party's name and region: the name is required and at most 200 characters; the region, when
// given, is one of the 16.
Status CheckPartyFields(const std::string& name, const std::optional<std::string>& region);

}  // namespace lumeno::domain
