#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lib/status.h"

namespace lumeno::bridge {

// print_pdf's path check: absolute, no "." or ".." segment, ending in ".pdf" (any case),
// inside the host's temporary folder (resolved). Errors start with "Print failed: ".
Status CheckPrintPath(std::string_view path, const std::filesystem::path& temp_dir);

// The Linux hand-over: the spooler started by absolute path with the file as its own argument
// (after "--", so no file name can be read as an option). No shell is involved.
std::vector<std::string> SpoolerArguments(const std::string& spooler, const std::string& path);

// Windows, built here as pure text so it is tested on every platform:
// both programs by full path under the system folder; PowerShell without profile, not
// interactive, and the path as a single-quoted literal with all five single-quote characters
// (U+0027, U+2018, U+2019, U+201A, U+201B) doubled. Input and output are UTF-8.
std::string PowerShellLiteral(std::string_view path);
std::vector<std::string> WindowsRundllArguments(const std::string& system_root,
                                                const std::string& path);
std::vector<std::string> WindowsPowerShellArguments(const std::string& system_root,
                                                    const std::string& path);

}  // namespace lumeno::bridge
