#pragma once

// The shared money vectors (testdata/money-vectors.json): the same cases drive the client's
// tests, so both sides agree to the pesewa.

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace lumeno::testing {

inline const nlohmann::json& MoneyVectors() {
  static const nlohmann::json vectors = [] {
    std::ifstream in(std::string(LUMENO_TESTDATA_DIR) + "/money-vectors.json");
    return nlohmann::json::parse(in);
  }();
  return vectors;
}

}  // namespace lumeno::testing
