#pragma once

#include <filesystem>
#include <string>

#include "lib/shell.h"

namespace lumeno {

// Launch at log-on through an XDG autostart entry: "<config>/autostart/<identifier>.desktop"
// starting the executable with no extra arguments. Enabled means the entry exists and is not
// hidden.
class XdgAutostart final : public LaunchAtLogon {
 public:
  XdgAutostart(std::filesystem::path config_home, std::filesystem::path executable);

  bool IsEnabled() const override;
  Status Read(bool& enabled) const override;
  Status Enable() override;
  Status Disable() override;
  const std::filesystem::path& entry() const { return entry_; }

  // The entry's text (exposed for tests).
  static std::string EntryText(const std::filesystem::path& executable);

 private:
  std::filesystem::path entry_;
  std::filesystem::path executable_;
};

}  // namespace lumeno
