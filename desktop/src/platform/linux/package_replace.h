#pragma once

#include <filesystem>

#include "updater/updater.h"

namespace lumeno {

// Installs an update on Linux by replacing the program file: the package (the new executable)
// is written to a hidden file beside it, checked again as written, made executable and renamed
// over the program in one step, so the program is always either the old or the new one.
class ExecutableReplacer final : public updater::PackageInstaller {
 public:
  explicit ExecutableReplacer(std::filesystem::path program) : program_(std::move(program)) {}
  Status Install(const std::string& package,
                 const std::function<Status(const std::string& written)>& verify) override;

 private:
  std::filesystem::path program_;
};

}  // namespace lumeno
