/*
 * Runs queued start-up callbacks one by one and records the successes.
 */
#include "lib/startup.h"

#include <utility>

namespace lumeno {

StepList& StepList::Add(std::string name, std::function<Status()> step) {
  steps_.push_back({std::move(name), std::move(step)});
  return *this;
}

Status StepList::Run() {
  for (const auto& step : steps_) {
    const Status status = step.run();
    // A step "tray" failing with "no icon" reports "tray: no icon" and is not recorded.
    if (!status.ok()) return Status::Error(step.name + ": " + status.message());
    completed_.push_back(step.name);
  }
  return Status::Ok();
}

}  // namespace lumeno
