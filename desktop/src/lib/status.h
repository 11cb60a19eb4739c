#pragma once

#include <string>
#include <utility>

namespace lumeno {

// The result of a step that can fail for an expected reason. Empty message means success.
// Cheap to copy; carries no exception across callbacks.
class Status {
 public:
  Status() = default;
  static Status Ok() { return {}; }
  static Status Error(std::string message) { return Status(std::move(message)); }

  bool ok() const { return message_.empty(); }
  const std::string& message() const { return message_; }

 private:
  explicit Status(std::string message) : message_(std::move(message)) {
    if (message_.empty()) message_ = "unknown error";
  }
  std::string message_;
};

}  // namespace lumeno
