/*
 * Decides whether a path may be written to. The temporary folder and the picked paths are resolved
 * through symlinks when stored, and Check resolves a candidate's folder too, so real locations are
 * compared and not spellings. Check judges the form of the text first, then the file system, then
 * the permitted places.
 */
#include "bridge/write_scope.h"

#include <system_error>

namespace lumeno::bridge {
namespace fs = std::filesystem;

namespace {

// weakly_canonical accepts a path whose last parts do not exist yet, so a new file can be picked.
// On an error the path is just tidied as text.
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  fs::path out = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : out;
}

}  // namespace

WriteScope::WriteScope(const fs::path& temp_dir) : temp_dir_(Resolved(temp_dir)) {}

void WriteScope::AllowPicked(const fs::path& path) { picked_.insert(Resolved(path)); }

bool IsInside(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    // "/tmp/a/" iterates as "/", "tmp", "a" and an empty part, which must not be compared.
    if (f->empty() && std::next(f) == folder.end()) break;  // trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return p != path.end();
}

std::optional<fs::path> WriteScope::Check(std::string_view text, Status* error) const {
  const auto refuse = [&](const char* why) -> std::optional<fs::path> {
    if (error != nullptr) {
      *error = Status::Error("Path not allowed: " + std::string(text) + " (" + why + ")");
    }
    return std::nullopt;
  };
  const fs::path path(text);
  if (text.empty() || !path.is_absolute()) return refuse("not an absolute path");
  if (text.find('\0') != std::string_view::npos) return refuse("invalid characters");
  // Has to look at the path as given: a final ".." would be appended unresolved to the folder
  // below, and IsInside compares parts without interpreting them.
  for (const auto& part : path.relative_path()) {
    if (part == "." || part == "..") return refuse("relative segments");
  }
  if (!path.has_filename()) return refuse("not a file");
  std::error_code ec;
  const fs::path folder = fs::canonical(path.parent_path(), ec);
  if (ec) return refuse("its folder does not exist");
  const fs::path resolved = folder / path.filename();
  // symlink_status does not follow a link, so the link itself is seen. A file that does not exist
  // yet passes this test and the next.
  if (fs::is_symlink(fs::symlink_status(resolved, ec))) return refuse("a symbolic link");
  if (fs::is_directory(fs::symlink_status(resolved, ec))) return refuse("a folder");
  if (picked_.count(resolved) != 0) return resolved;
  if (IsInside(resolved, temp_dir_)) return resolved;
  return refuse("outside the temporary folder and not chosen in the save box");
}

}  // namespace lumeno::bridge
