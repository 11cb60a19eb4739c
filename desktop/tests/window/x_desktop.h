#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumeno::testing {

// The virtual X desktop seen from outside the host, through xdotool, wmctrl and xprop.
struct Geometry {
  int x = 0;  // client area, root coordinates
  int y = 0;
  int width = 0;
  int height = 0;
};

std::vector<std::string> VisibleWindows(const std::string& title);
std::optional<Geometry> WindowGeometry(const std::string& window);
std::string ActiveWindow();
bool IsMaximised(const std::string& window);
// Minimises the window and answers whether it left the screen.
bool Minimise(const std::string& window);
void Move(const std::string& window, int x, int y);
void Resize(const std::string& window, int width, int height);
void Maximise(const std::string& window);
void CloseGracefully(const std::string& window);
void Click(const std::string& window, int x, int y);
void PressKey(const std::string& keysym);
void TypeText(const std::string& text);
void Activate(const std::string& window);
// Processes running `executable` whose HOME is `home` (this test's own instances only).
int CountProcesses(const std::string& executable, const std::string& home);
void Screenshot(const std::string& png_path);

}  // namespace lumeno::testing
