/*
 * Switches launch at log-on by writing, reading and deleting one desktop-entry file. The file is
 * the only state: nothing is cached, so each call sees changes made to it from outside. Enable
 * writes what EntryText builds, Read interprets it, and IsEnabled reduces Read to a yes or no,
 * with an unreadable entry counting as off.
 */
#include "platform/linux/autostart_xdg.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "lib/identity.h"

namespace lumeno {
namespace {

// Desktop-entry Exec values quote arguments containing reserved characters.
std::string QuoteExec(const std::string& path) {
  std::string out = "\"";
  for (const char c : path) {
    // A backslash goes before the four characters that stay special inside double quotes: /opt/a$b
    // becomes "/opt/a\$b".
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

XdgAutostart::XdgAutostart(std::filesystem::path config_home, std::filesystem::path executable)
    : entry_(config_home / "autostart" / (std::string(identity::kIdentifier) + ".desktop")),
      executable_(std::move(executable)) {}

std::string XdgAutostart::EntryText(const std::filesystem::path& executable) {
  std::ostringstream out;
  out << "[Desktop Entry]\n"
      << "Type=Application\n"
      << "Name=" << identity::kProductName << "\n"
      << "Comment=" << identity::kPackageDescription << "\n"
      << "Exec=" << QuoteExec(executable.string()) << "\n"
      << "Icon=" << identity::kIdentifier << "\n"
      << "Terminal=false\n"
      << "X-GNOME-Autostart-enabled=true\n";
  return out.str();
}

bool XdgAutostart::IsEnabled() const {
  bool enabled = false;
  return Read(enabled).ok() && enabled;
}

Status XdgAutostart::Read(bool& enabled) const {
  enabled = false;
  std::error_code ec;
  // A missing entry is the normal off state: exists() returns false and leaves ec clear. ec is set
  // only when the check itself failed.
  if (!std::filesystem::exists(entry_, ec)) {
    return ec ? Status::Error("cannot read " + entry_.string() + ": " + ec.message())
              : Status::Ok();
  }
  std::ifstream in(entry_);
  if (!in) return Status::Error("cannot read " + entry_.string());
  std::string line;
  while (std::getline(in, line)) {
    if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return Status::Ok();
  }
  enabled = true;
  return Status::Ok();
}

Status XdgAutostart::Enable() {
  std::error_code ec;
  std::filesystem::create_directories(entry_.parent_path(), ec);
  if (ec) return Status::Error("cannot create " + entry_.parent_path().string());
  // Truncating replaces the whole entry, so one that was hidden or switched off is enabled again.
  std::ofstream out(entry_, std::ios::trunc);
  out << EntryText(executable_);
  if (!out.flush()) return Status::Error("cannot write " + entry_.string());
  return Status::Ok();
}

Status XdgAutostart::Disable() {
  std::error_code ec;
  // remove() doesn't treat a missing file as an error, so disabling twice succeeds.
  std::filesystem::remove(entry_, ec);
  if (ec) return Status::Error("cannot remove " + entry_.string() + ": " + ec.message());
  return Status::Ok();
}

}  // namespace lumeno
