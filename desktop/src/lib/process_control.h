#pragma once

#include "lib/shell.h"

namespace lumeno {

// Process control (a start-up facility): exit and restart. Both end the event loop through the
// shell so that the clean-up runs; restart is carried out by main() after the loop has ended.
class ProcessControl {
 public:
  explicit ProcessControl(Shell& shell) : shell_(shell) {}

  void Exit(int code) {
    exit_code_ = code;
    shell_.Quit();
  }
  void Restart() {
    restart_ = true;
    shell_.Quit();
  }
  int exit_code() const { return exit_code_; }
  bool restart_requested() const { return restart_; }

 private:
  Shell& shell_;
  int exit_code_ = 0;
  bool restart_ = false;
};

}  // namespace lumeno
