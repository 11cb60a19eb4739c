#pragma once

// Small checks on values that arrive from outside.

#include <optional>
#include <string>
#include <string_view>

namespace lumeno::domain {

// The Ghanaian mobile format: a 0, then 2, 3 or 5, then exactly eight digits.
bool IsGhanaPhone(std::string_view phone);
// A Ghanaian phone number as typed ("0244 000 000", "+233 24 400 0000", "233244000000", with
// blanks, hyphens, dots or brackets) in the international form it is sent out in:
// "233244000000". Nothing when the text is not a Ghanaian number that can take a message. The
// client reads numbers the same way; both follow testdata/phone-numbers.json.
std::optional<std::string> InternationalPhone(std::string_view typed);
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
