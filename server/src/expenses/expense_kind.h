#pragma once

// The expense kind in sync: a foreign expense is its foreign amount converted at a rate above 0,
// by every path (the expense endpoints convert it so, expenses/expense_service.cc; a device's
// push must bring it so). Thread-safe.

#include <nlohmann/json.hpp>
#include <string_view>

#include "sync/kind_rules.h"

namespace lumeno::expenses {

class ExpenseRules : public sync::KindRules {
 public:
  std::string_view entity_type() const override { return "expense"; }
  Status Complete(const nlohmann::json& payload, nlohmann::json& expense) const override;
};

}  // namespace lumeno::expenses
