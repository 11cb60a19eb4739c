#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno {

// True when `arg` is an address with the application's link scheme ("lumeno:").
bool IsDeepLink(std::string_view arg);

// The deep-link facility (start-up facility 9): holds the last link the application was started
// with or handed by a second launch. Main thread only.
class DeepLinks {
 public:
  // Looks through a launch's arguments and keeps the last deep link among them.
  void Receive(const std::vector<std::string>& args);
  const std::optional<std::string>& current() const { return current_; }

 private:
  std::optional<std::string> current_;
};

}  // namespace lumeno
