#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "lib/status.h"

namespace lumeno::bridge {

// Where the page may write: inside the host's temporary folder, and exactly the paths the
// user picked in the save box. Main thread only.
class WriteScope {
 public:
  // `temp_dir` must exist; it is resolved through symlinks once here.
  explicit WriteScope(const std::filesystem::path& temp_dir);

  void AllowPicked(const std::filesystem::path& path);
  const std::filesystem::path& temp_dir() const { return temp_dir_; }

  // Resolves `path` and checks it: absolute, no "." or ".." segment, its folder resolved through
  // symlinks, the file itself not a symlink, and inside the temporary folder or picked. Returns
  // the resolved path, or an error naming the path as not allowed.
  std::optional<std::filesystem::path> Check(std::string_view path, Status* error) const;

 private:
  std::filesystem::path temp_dir_;
  std::set<std::filesystem::path> picked_;
};

// True when `path` lies strictly inside `folder` (both already resolved).
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace lumeno::bridge
