/*
 * Keeps window geometry between runs as a JSON object with one entry per window label. Loading
 * goes from file to text to checked states, and saving takes the reverse path through a temporary
 * file. WindowStateKeeper holds the states in memory between the two: Update changes only that
 * copy, and nothing reaches the disk until Save.
 */
#include "lib/window_state.h"

#include <unistd.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace lumeno {
namespace {

using nlohmann::json;

// The range check comes before the cast because narrowing would wrap: a width of 4294967296 would
// become 0 in 32 bits. A number written as 800.0 is not an integer to the JSON library and is
// refused too.
template <typename T>
bool ReadInt(const json& obj, const char* key, T& out) {
  const auto it = obj.find(key);
  if (it == obj.end() || !it->is_number_integer()) return false;
  const auto value = it->get<std::int64_t>();
  if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      value > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
    return false;
  }
  out = static_cast<T>(value);
  return true;
}

bool ReadBool(const json& obj, const char* key, bool& out) {
  const auto it = obj.find(key);
  if (it == obj.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

std::optional<WindowState> ParseOne(const json& obj) {
  if (!obj.is_object()) return std::nullopt;
  WindowState s;
  // The chain stops at the first bad field and leaves `s` half filled, which is harmless because
  // it is then discarded.
  const bool complete =
      ReadInt(obj, "width", s.width) && ReadInt(obj, "height", s.height) &&
      ReadInt(obj, "x", s.x) && ReadInt(obj, "y", s.y) && ReadInt(obj, "prev_x", s.prev_x) &&
      ReadInt(obj, "prev_y", s.prev_y) && ReadBool(obj, "maximized", s.maximized) &&
      ReadBool(obj, "visible", s.visible) && ReadBool(obj, "decorated", s.decorated) &&
      ReadBool(obj, "fullscreen", s.fullscreen);
  if (!complete || s.width == 0 || s.height == 0) return std::nullopt;
  return s;
}

}  // namespace

WindowStates ParseWindowStates(std::string_view text) {
  WindowStates states;
  // With exceptions off, bad text yields a discarded value, which is not an object, so the next
  // check covers it.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return states;
  for (const auto& [label, value] : doc.items()) {
    // A bad entry is skipped on its own; the other windows keep their states.
    if (auto state = ParseOne(value)) states.emplace(label, *state);
  }
  return states;
}

std::string SerialiseWindowStates(const WindowStates& states) {
  json doc = json::object();
  for (const auto& [label, s] : states) {
    doc[label] = {{"width", s.width},
                  {"height", s.height},
                  {"x", s.x},
                  {"y", s.y},
                  {"prev_x", s.prev_x},
                  {"prev_y", s.prev_y},
                  {"maximized", s.maximized},
                  {"visible", s.visible},
                  {"decorated", s.decorated},
                  {"fullscreen", s.fullscreen}};
  }
  return doc.dump(2);
}

WindowStates LoadWindowStates(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseWindowStates(text.str());
}

Status SaveWindowStates(const std::filesystem::path& file, const WindowStates& states) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec)
    return Status::Error("cannot create " + file.parent_path().string() + ": " + ec.message());
  // The temporary file sits beside the target so that the rename stays within one file system. The
  // process id keeps two running instances from writing to the same temporary file.
  auto temp = file;
  temp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << SerialiseWindowStates(states) << '\n';
    // Flushing here brings out buffered write errors before the old file is replaced; a failed
    // open is caught here as well. The enclosing block closes the stream before the rename.
    if (!out.flush()) return Status::Error("cannot write " + temp.string());
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return Status::Error("cannot replace " + file.string());
  }
  return Status::Ok();
}

// file_ is declared before states_ and so is initialised first; the load reads the member because
// the parameter has been moved from.
WindowStateKeeper::WindowStateKeeper(std::filesystem::path file)
    : file_(std::move(file)), states_(LoadWindowStates(file_)) {}

std::optional<WindowState> WindowStateKeeper::Remembered(std::string_view label) const {
  const auto it = states_.find(label);
  if (it == states_.end()) return std::nullopt;
  return it->second;
}

void WindowStateKeeper::Update(std::string_view label, const WindowState& state) {
  states_.insert_or_assign(std::string(label), state);
}

Status WindowStateKeeper::Save() const { return SaveWindowStates(file_, states_); }

}  // namespace lumeno
