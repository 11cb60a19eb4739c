#pragma once

#include <string>

#include "lib/shell.h"

namespace lumeno::gtk {

// Opens addresses with the desktop's default handler (GIO), or with `program` when one is set
// (LUMENO_URL_OPENER, so tests can watch what would be opened). The program gets the address as
// its only argument and is not waited for.
class GioOpener final : public SystemOpener {
 public:
  explicit GioOpener(std::string program) : program_(std::move(program)) {}
  Status Open(const std::string& url) override;

 private:
  std::string program_;
};

}  // namespace lumeno::gtk
