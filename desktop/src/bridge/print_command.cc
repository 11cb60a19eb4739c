/*
 * Decides whether a path may be printed and builds the argument lists for the programs that print
 * it. CheckPrintPath comes first; the other functions are pure text building and check nothing
 * themselves. On the PowerShell route the path becomes part of a command text, so it must pass
 * through PowerShellLiteral.
 */
#include "bridge/print_command.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "bridge/write_scope.h"

namespace lumeno::bridge {
namespace fs = std::filesystem;

Status CheckPrintPath(std::string_view text, const fs::path& temp_dir) {
  const auto fail = [&](const char* why) {
    return Status::Error("Print failed: " + std::string(why) + ": " + std::string(text));
  };
  const fs::path path(text);
  if (text.empty() || !path.is_absolute()) return fail("not an absolute path");
  // Looks at the path as it was given, because resolving it further down would make such segments
  // disappear.
  for (const auto& part : path.relative_path()) {
    if (part == "." || part == "..") return fail("relative segments in the path");
  }
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension != ".pdf") return fail("not a PDF file");
  std::error_code ec;
  // Both folders are resolved, so a temporary folder reached through a symbolic link still
  // matches. The weak form accepts parts that don't exist, so a missing file can pass.
  const fs::path folder = fs::weakly_canonical(path.parent_path(), ec);
  const fs::path temp = fs::weakly_canonical(temp_dir, ec);
  if (!IsInside(folder / path.filename(), temp)) return fail("not in the temporary folder");
  return Status::Ok();
}

std::vector<std::string> SpoolerArguments(const std::string& spooler, const std::string& path) {
  return {spooler, "--", path};
}

std::string PowerShellLiteral(std::string_view path) {
  // UTF-8 forms of the quote characters PowerShell accepts as single quotes.
  static constexpr std::array<std::string_view, 5> kQuotes = {"'", "\xE2\x80\x98", "\xE2\x80\x99",
                                                              "\xE2\x80\x9A", "\xE2\x80\x9B"};
  std::string out = "'";
  // Advances by a whole quote, one or three bytes, or by one other byte. O'B becomes 'O''B'.
  // Comparing bytes is enough, since in valid UTF-8 none of these sequences can begin inside
  // another character.
  for (std::size_t i = 0; i < path.size();) {
    const auto quote = std::find_if(kQuotes.begin(), kQuotes.end(), [&](std::string_view q) {
      return path.substr(i).starts_with(q);
    });
    if (quote != kQuotes.end()) {
      out.append(*quote).append(*quote);
      i += quote->size();
    } else {
      out += path[i++];
    }
  }
  return out + "'";
}

std::vector<std::string> WindowsRundllArguments(const std::string& system_root,
                                                const std::string& path) {
  return {system_root + "\\System32\\rundll32.exe", "mshtml.dll,PrintHTML", path};
}

std::vector<std::string> WindowsPowerShellArguments(const std::string& system_root,
                                                    const std::string& path) {
  return {system_root + "\\System32\\WindowsPowerShell\\v1.0\\powershell.exe", "-NoProfile",
          "-NonInteractive", "-Command",
          "Start-Process -FilePath " + PowerShellLiteral(path) + " -Verb Print"};
}

}  // namespace lumeno::bridge
