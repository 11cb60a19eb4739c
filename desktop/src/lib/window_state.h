#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lib/status.h"

namespace lumeno {

// The remembered geometry of one window (".window-state.json"). Sizes and positions are
// physical pixels; prev_x/prev_y keep the position from before a maximise.
struct WindowState {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t prev_x = 0;
  std::int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;

  bool operator==(const WindowState&) const = default;
};

// Window states keyed by window label.
using WindowStates = std::map<std::string, WindowState, std::less<>>;

// Parses the file's text. Anything unreadable (not JSON, not an object) gives no states; an entry
// with a missing or mistyped field, or a zero size, is dropped. Never throws.
WindowStates ParseWindowStates(std::string_view text);
std::string SerialiseWindowStates(const WindowStates& states);

// Reads the file; a missing or corrupt file gives no states. Never throws.
WindowStates LoadWindowStates(const std::filesystem::path& file);
// Writes through a temporary file and a rename, creating the folder if needed.
Status SaveWindowStates(const std::filesystem::path& file, const WindowStates& states);

// The window-state keeper (start-up facility 5): loads once, remembers the latest state of each
// window and writes the file on close and exit. Main thread only.
class WindowStateKeeper {
 public:
  explicit WindowStateKeeper(std::filesystem::path file);

  std::optional<WindowState> Remembered(std::string_view label) const;
  void Update(std::string_view label, const WindowState& state);
  Status Save() const;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  WindowStates states_;
};

}  // namespace lumeno
