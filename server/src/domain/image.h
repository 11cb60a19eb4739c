#pragma once

// Recognises the image formats the service accepts for logos and signatures by their content
// (never by a file name or a declared type).

#include <optional>
#include <string>
#include <string_view>

namespace lumeno::domain {

inline constexpr std::size_t kMaxImageBytes = 2097152;

// "png", "jpg" or "webp"; nothing for anything else.
std::optional<std::string> SniffImageType(std::string_view bytes);

}  // namespace lumeno::domain
