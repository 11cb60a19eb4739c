#pragma once

// Small checks on values that arrive from outside.

#include <string>
#include <string_view>

namespace lumeno::domain {

// The Ghanaian mobile format: a 0, then 2, 3 or 5, then exactly eight digits.
bool IsGhanaPhone(std::string_view phone);
// A plausible e-mail address: one "@", something on each side, a dot in the domain, no spaces.
bool IsEmail(std::string_view email);
// A calendar date "YYYY-MM-DD" that exists.
bool IsDate(std::string_view date);
// "#RRGGBB".
bool IsHexColour(std::string_view colour);
// `s` without leading and trailing white space.
std::string Trim(std::string_view s);
// Whether `s` is valid UTF-8 without control characters other than tab and line breaks.
bool IsCleanText(std::string_view s);

}  // namespace lumeno::domain
