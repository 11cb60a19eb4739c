#pragma once

// Reading the numbers of the tax calls' bodies.

#include <nlohmann/json.hpp>
#include <string>

#include "common/status.h"

namespace lumeno::tax {

// A required JSON number (a percentage or a rate), or a validation error naming `key`.
inline StatusOr<double> ReadNumber(const nlohmann::json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return ValidationError(std::string(key) + " is required");
  if (!it->is_number()) return ValidationError(std::string(key) + " must be a number");
  return it->get<double>();
}

}  // namespace lumeno::tax
