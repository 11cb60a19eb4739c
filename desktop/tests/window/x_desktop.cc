/*
 * Drives and watches windows on an X desktop by running xdotool, wmctrl, xprop and import through
 * Shell, and reads /proc directly to count processes. A window is handled as the id string that
 * xdotool prints: VisibleWindows and ActiveWindow produce it, and the other window calls put it
 * into their command lines. Queries work by parsing what a command printed. Apart from Minimise,
 * the calls that act on the desktop return nothing, so a test that depends on their effect has to
 * wait for it through one of the queries.
 */
#include "x_desktop.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host_process.h"

namespace lumeno::testing {

std::vector<std::string> VisibleWindows(const std::string& title) {
  // xdotool reads the name as a regular expression; the anchors make it match the whole title, so
  // "Lumeno" does not find "Lumeno - Settings".
  std::istringstream ids(
      Shell("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null"));
  std::vector<std::string> out;
  for (std::string id; ids >> id;) out.push_back(id);
  return out;
}

std::optional<Geometry> WindowGeometry(const std::string& window) {
  std::istringstream lines(Shell("xdotool getwindowgeometry --shell " + window + " 2>/dev/null"));
  Geometry g;
  int found = 0;
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    // Converted before the key is looked at, so each line with '=' must hold an integer, including
    // keys that are then ignored; std::stoi throws otherwise.
    const int value = std::stoi(line.substr(eq + 1));
    if (key == "X") g.x = value, ++found;
    if (key == "Y") g.y = value, ++found;
    if (key == "WIDTH") g.width = value, ++found;
    if (key == "HEIGHT") g.height = value, ++found;
  }
  // All four values must have been read. A window that yields no output gives nullopt, not a
  // geometry of zeros.
  if (found != 4) return std::nullopt;
  return g;
}

std::string ActiveWindow() {
  // The trailing newline is cut off below so the id compares equal to one from VisibleWindows. No
  // output gives an empty string.
  std::string id = Shell("xdotool getactivewindow 2>/dev/null");
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

bool IsMaximised(const std::string& window) {
  return Shell("xprop -id " + window + " _NET_WM_STATE").find("_NET_WM_STATE_MAXIMIZED_VERT") !=
         std::string::npos;
}

bool Minimise(const std::string& window) {
  // The window manager may drop a request that arrives while it is still mapping or
  // focusing the window, so ask again until the window is gone from the screen.
  for (int attempt = 0; attempt < 20; ++attempt) {
    Shell("xdotool windowminimize " + window);
    const auto hidden = [&] {
      // '.*' lists the visible windows whatever their title, and the ids are compared as text, so
      // `window` must be in the decimal form xdotool prints. An empty list counts as hidden, as
      // when this was the only window.
      std::istringstream ids(Shell("xdotool search --onlyvisible --name '.*' 2>/dev/null"));
      for (std::string id; ids >> id;) {
        if (id == window) return false;
      }
      return true;
    };
    // Each request gets half a second to take effect; 20 attempts make about 10 seconds before the
    // answer is false.
    if (WaitUntil(hidden, std::chrono::milliseconds(500))) {
      return true;
    }
  }
  return false;
}

void Move(const std::string& window, int x, int y) {
  Shell("xdotool windowmove " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

void Resize(const std::string& window, int width, int height) {
  Shell("xdotool windowsize " + window + " " + std::to_string(width) + " " +
        std::to_string(height));
}

void Maximise(const std::string& window) {
  // -i makes wmctrl take the argument as a window id instead of a title.
  Shell("wmctrl -i -r " + window + " -b add,maximized_vert,maximized_horz");
}

// Asks the window manager to close the window, so the program can run its own closing steps;
// nothing is killed here.
void CloseGracefully(const std::string& window) { Shell("wmctrl -i -c " + window); }

void Click(const std::string& window, int x, int y) {
  // The position counts from the window's own corner. Move and click share one command, so the
  // click follows the pointer's move directly.
  Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
        " click 1");
}

void PressKey(const std::string& keysym) { Shell("xdotool key " + keysym); }

void TypeText(const std::string& text) { Shell("xdotool type --delay 20 '" + text + "'"); }

void Activate(const std::string& window) { Shell("xdotool windowactivate " + window); }

int CountProcesses(const std::string& executable, const std::string& home) {
  namespace fs = std::filesystem;
  const std::string wanted_home = "HOME=" + home;
  int count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    // Process folders in /proc are named by number; the other entries are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code link_ec;
    const auto exe = fs::read_symlink(entry.path() / "exe", link_ec);
    // The link cannot be read when the process has just ended or belongs to another user, and such
    // a process is not counted. The link holds a resolved path, so `executable` must be absolute
    // and free of symlinks.
    if (link_ec || exe != fs::path(executable)) continue;
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    const std::string env{std::istreambuf_iterator<char>(environ),
                          std::istreambuf_iterator<char>()};
    std::istringstream vars(env);
    // Entries in environ end with a NUL byte. Comparing whole entries keeps HOME=/tmp/a from
    // matching HOME=/tmp/ab.
    for (std::string var; std::getline(vars, var, '\0');) {
      if (var == wanted_home) {
        ++count;
        break;
      }
    }
  }
  return count;
}

void Screenshot(const std::string& png_path) { Shell("import -window root '" + png_path + "'"); }

}  // namespace lumeno::testing
