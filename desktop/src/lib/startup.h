#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lib/status.h"

namespace lumeno {

// An ordered list of named start-up steps. Run() performs them in the order
// they were added and stops at the first failure, whose message names the step.
class StepList {
 public:
  StepList& Add(std::string name, std::function<Status()> step);
  Status Run();
  // Names of the steps that completed, in order.
  const std::vector<std::string>& completed() const { return completed_; }

 private:
  struct Step {
    std::string name;
    std::function<Status()> run;
  };
  std::vector<Step> steps_;
  std::vector<std::string> completed_;
};

}  // namespace lumeno
