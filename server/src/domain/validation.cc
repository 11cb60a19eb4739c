/*
 * Holds independent checks on text: phone numbers, e-mail addresses, dates, colours and character
 * content. They keep no state and report failure by returning false or nullopt. InternationalPhone
 * and Trim return new text, while the others only answer yes or no and do not trim their input
 * first.
 */
#include "domain/validation.h"

#include <cctype>

namespace lumeno::domain {
namespace {

bool AllDigits(std::string_view s) {
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  // An empty text is refused, although the loop finds nothing wrong with it.
  return !s.empty();
}

}  // namespace

bool IsGhanaPhone(std::string_view p) {
  return p.size() == 10 && p[0] == '0' && (p[1] == '2' || p[1] == '3' || p[1] == '5') &&
         AllDigits(p);
}

std::optional<std::string> InternationalPhone(std::string_view typed) {
  const std::string text = Trim(typed);
  if (text.empty()) return std::nullopt;
  // Digits and the separators people type, with at most one leading "+"; anything else (letters,
  // an extension, a slash) is refused rather than read around.
  std::string digits;
  // Separators are dropped as the digits are collected, so the prefix tests below see digits only.
  // A "+" counts only as the first character.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (!(c == ' ' || c == '-' || c == '.' || c == '(' || c == ')' ||
                 (c == '+' && i == 0))) {
      return std::nullopt;
    }
  }
  std::string_view national = digits;
  if (text[0] == '+') {
    if (national.substr(0, 3) != "233") return std::nullopt;
    national.remove_prefix(3);
  } else if (national.substr(0, 5) == "00233") {
    // The length keeps a nine-digit number that itself begins with 233 whole: "233400000" typed
    // without its 0 becomes "233233400000".
    national.remove_prefix(5);
  } else if (national.substr(0, 3) == "233" && (national.size() == 12 || national.size() == 13)) {
    national.remove_prefix(3);  // the country code without "+", maybe followed by the trunk 0
  }
  // One trunk 0 may remain after the country code: "+233 0244 000 000" leaves "0244000000", then
  // "244000000", and the answer is "233244000000".
  if (!national.empty() && national[0] == '0') national.remove_prefix(1);
  // Mobile and fixed lines: nine digits starting with 2, 3 or 5 (toll-free 800 numbers take no
  // messages).
  if (national.size() != 9 || !(national[0] == '2' || national[0] == '3' || national[0] == '5')) {
    return std::nullopt;
  }
  return "233" + std::string(national);
}

bool IsEmail(std::string_view e) {
  if (e.size() < 3 || e.size() > 254) return false;
  const auto at = e.find('@');
  if (at == std::string_view::npos || at == 0 || e.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  const auto domain = e.substr(at + 1);
  const auto dot = domain.find('.');
  if (domain.empty() || dot == std::string_view::npos || dot == 0 || domain.back() == '.') {
    return false;
  }
  for (char c : e) {
    if (std::isspace(static_cast<unsigned char>(c)) ||
        std::iscntrl(static_cast<unsigned char>(c)) || c == '<' || c == '>' || c == ',') {
      return false;
    }
  }
  return true;
}

bool IsDate(std::string_view d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  if (!AllDigits(d.substr(0, 4)) || !AllDigits(d.substr(5, 2)) || !AllDigits(d.substr(8, 2))) {
    return false;
  }
  // The digit checks above keep std::stoi from throwing here.
  const int y = std::stoi(std::string(d.substr(0, 4)));
  const int m = std::stoi(std::string(d.substr(5, 2)));
  const int day = std::stoi(std::string(d.substr(8, 2)));
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it is used as an index into kDays.
  if (m < 1 || m > 12 || day < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // 2024-02-29 passes as 28 + 1; 1900-02-29 fails because a century year is leap only when
  // divisible by 400.
  return day <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool IsHexColour(std::string_view c) {
  if (c.size() != 7 || c[0] != '#') return false;
  for (char ch : c.substr(1)) {
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
  }
  return true;
}

std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  // Text of white space alone gives an empty string, so callers can test for a missing value with
  // empty().
  if (b == std::string_view::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

bool IsCleanText(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes the lead byte calls for.
    int extra = 0;
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      if (c == 0x7f) return false;
    } else if ((c & 0xe0) == 0xc0 && c >= 0xc2) {
      extra = 1;
    } else if ((c & 0xf0) == 0xe0) {
      extra = 2;
    } else if ((c & 0xf8) == 0xf0 && c <= 0xf4) {
      extra = 3;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra, so a character cut off at the end of the text
    // is refused before the loop can read past it.
    if (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      // Each continuation byte has 10 as its top two bits.
      if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xc0) != 0x80) {
        return false;
      }
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

}  // namespace lumeno::domain
