#pragma once

// What a device puts in a /sync/push: one change of one record, made at a fixed instant.

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace lumeno::testing {

inline constexpr const char* kAt = "2026-03-01T09:00:00.000Z";

inline nlohmann::json Change(const std::string& type, const std::string& id, const std::string& op,
                             nlohmann::json payload = nlohmann::json::object()) {
  return {{"entityType", type},
          {"entityId", id},
          {"operation", op},
          {"payload", std::move(payload)},
          {"clientTimestamp", kAt}};
}

}  // namespace lumeno::testing
