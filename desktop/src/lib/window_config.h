#pragma once

// The main window's settings. The shell creates exactly this window.
namespace lumeno {

struct MainWindowConfig {
  const char* label = "main";
  const char* title = "Lumeno";
  const char* content_path = "/index.html";
  int width = 1280;  // logical pixels
  int height = 800;
  int min_width = 900;
  int min_height = 600;
  bool centred = true;
  bool resizable = true;
  bool decorated = true;
  bool visible = true;
  bool focused = true;
  bool fullscreen = false;
  bool maximised = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool developer_tools = true;  // the application menu binds them to an entry
  bool private_browsing = false;
  bool accept_file_drops = true;
};

inline constexpr MainWindowConfig kMainWindow{};

}  // namespace lumeno
