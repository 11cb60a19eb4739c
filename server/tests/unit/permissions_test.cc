/*
 * Checks the permission set each role receives, how a custom list replaces it, and how permission
 * keys and role names convert to and from text. PermissionsFor takes the role and an optional
 * list: without a list the role's built-in set applies. The resulting set is then examined by
 * size, by single permissions and by its keys.
 */
#include "domain/permissions.h"

#include <gtest/gtest.h>

namespace lumeno::domain {
namespace {

TEST(Permissions, BuiltInRolesHaveTheirSets) {
  // The sizes are exact, so giving a built-in role one more right means changing its number here
  // too. The single permissions mark the borders between roles: Admin's 75 are one short of
  // Owner's 76, and it lacks kDeleteCompany.
  struct Case {
    Role role;
    std::size_t size;
    std::vector<Permission> has;
    std::vector<Permission> lacks;
  } cases[] = {
      {Role::kOwner, 76, {Permission::kDeleteCompany, Permission::kManageBusinessCards}, {}},
      {Role::kAdmin, 75, {Permission::kEditCompanySettings}, {Permission::kDeleteCompany}},
      {Role::kManager,
       50,
       {Permission::kViewTeamMembers, Permission::kSubmitInsuranceClaim},
       {Permission::kEditCompanySettings, Permission::kViewCompanySettings,
        Permission::kInviteTeamMember, Permission::kManagePayroll}},
      {Role::kSalesperson,
       9,
       {Permission::kCreateInvoice, Permission::kUsePOS, Permission::kUseSync},
       {Permission::kEditInvoice, Permission::kEditCompanySettings}},
      {Role::kCustom,
       6,
       {Permission::kViewInvoices, Permission::kUseSync},
       {Permission::kCreateInvoice}},
  };
  for (const auto& c : cases) {
    const auto set = PermissionsFor(c.role, std::nullopt);
    EXPECT_EQ(set.size(), c.size) << RoleName(c.role);
    for (auto p : c.has) EXPECT_TRUE(set.Has(p)) << RoleName(c.role) << PermissionKey(p);
    for (auto p : c.lacks) EXPECT_FALSE(set.Has(p)) << RoleName(c.role) << PermissionKey(p);
  }
}

TEST(Permissions, CustomListsKeepOnlyKnownKeys) {
  const auto set = PermissionsFor(Role::kCustom, std::vector<std::string>{"ViewReports", "Nope"});
  EXPECT_EQ(set.Keys(), std::vector<std::string>{"ViewReports"});
  // An empty list is not the same as no list: it grants nothing, while nullopt gives the custom
  // role its 6 built-in permissions.
  EXPECT_EQ(PermissionsFor(Role::kCustom, std::vector<std::string>{}).size(), 0u);
}

TEST(Permissions, KeysAndRolesRoundTrip) {
  for (std::size_t i = 0; i < kPermissionCount; ++i) {
    // The cast relies on the enum's values running from 0 to kPermissionCount - 1 without gaps.
    const auto p = static_cast<Permission>(i);
    EXPECT_EQ(ParsePermission(PermissionKey(p)), p);
  }
  EXPECT_EQ(PermissionKey(Permission::kUsePOS), "UsePOS");
  EXPECT_EQ(ParseRole("Salesperson"), Role::kSalesperson);
  // Role names are matched with their exact capitals.
  EXPECT_FALSE(ParseRole("owner").has_value());
}

}  // namespace
}  // namespace lumeno::domain
