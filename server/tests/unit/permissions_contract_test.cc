// The service's permission table against contracts/permissions.json, the file the client's table
// is tested against too: the rights the client shows and the rights the service grants agree.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "domain/permissions.h"

namespace lumeno::domain {
namespace {

nlohmann::json Contract() {
  std::ifstream in(std::string(LUMENO_CONTRACTS_DIR) + "/permissions.json");
  return nlohmann::json::parse(in);
}

TEST(PermissionsContract, KeysInTheirDefinedOrder) {
  const auto keys = Contract().at("keys").get<std::vector<std::string>>();
  ASSERT_EQ(keys.size(), kPermissionCount);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(PermissionKey(static_cast<Permission>(i)), keys[i]) << "position " << i;
    EXPECT_EQ(ParsePermission(keys[i]), static_cast<Permission>(i));
  }
}

TEST(PermissionsContract, BuiltInRoleSets) {
  const nlohmann::json contract = Contract();
  for (const auto& [name, keys] : contract.at("roles").items()) {
    SCOPED_TRACE(name);
    const std::optional<Role> role = ParseRole(name);
    ASSERT_TRUE(role.has_value());
    EXPECT_EQ(PermissionsFor(*role, std::nullopt).Keys(), keys.get<std::vector<std::string>>());
  }
}

}  // namespace
}  // namespace lumeno::domain
