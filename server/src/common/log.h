#pragma once

// One-line diagnostics on the standard error stream. Thread-safe: each line is written whole.

#include <string_view>

namespace lumeno {

void LogInfo(std::string_view line);
void LogError(std::string_view line);

}  // namespace lumeno
