// The route table against the routes the server registers: every route has exactly one row and
// every row names a registered route, so no call is left to a handler's own check.

#include "http/route_permissions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/clock.h"
#include "storage/store.h"
#include "support/test_wiring.h"

namespace lumeno::http {
namespace {

// The comparison runs both ways: each registered route is looked up in the table, then each row
// among the registered routes. One direction alone would miss either an unguarded route or a row
// left behind by a removed one.
TEST(RouteTable, CoversEveryRegisteredRouteAndNothingElse) {
  const auto dir = std::filesystem::temp_directory_path() / "lumeno-route-table-test";
  std::filesystem::create_directories(dir);
  auto store = storage::OpenStore("sqlite:" + (dir / "t.db").string(), 1);
  ASSERT_TRUE(store.ok()) << store.status().message();
  SystemClock clock;
  // The wiring is built on the store and the clock, so both are declared before it and destroyed
  // after it.
  testing::TestWiring wiring(**store, clock);
  Router router;
  // Routes come from the same AddRoutes call that fills a router, not from a list kept in this
  // test, so a new route is picked up without editing it.
  wiring->AddRoutes(router);

  std::set<std::pair<std::string, std::string>> registered;
  for (const auto& [method, pattern] : router.Routes()) {
    registered.insert({method, pattern});
    EXPECT_NE(FindRouteRule(method, pattern), nullptr) << "no row for " << method << " " << pattern;
  }
  std::set<std::pair<std::string, std::string>> rows;
  for (const auto& rule : RouteRules()) {
    const std::pair<std::string, std::string> key{std::string(rule.method),
                                                  std::string(rule.pattern)};
    // insert reports false in second when the pair is already present, which is how a second row
    // for the same method and pattern is caught.
    EXPECT_TRUE(rows.insert(key).second) << "two rows for " << key.first << " " << key.second;
    EXPECT_TRUE(registered.count(key)) << "row without a route: " << key.first << " " << key.second;
    // A permission can be asked only of a company member, so rows with any other access must not
    // name one.
    if (rule.access != RouteAccess::kMember) {
      EXPECT_FALSE(rule.permission) << key.second;
    }
  }
  std::filesystem::remove_all(dir);
}

// The rights the product names for these calls.
TEST(RouteTable, GuardsTheNamedCallsWithTheirKeys) {
  using P = domain::Permission;
  // Patterns are looked up exactly as written, parameter names included, so renaming :userId in
  // the table means renaming it here. A key of nullopt expects a route that requires membership
  // but no particular permission.
  const struct {
    const char* method;
    const char* pattern;
    std::optional<P> key;
  } named[] = {
      {"GET", "/api/v1/team", P::kViewTeamMembers},
      {"POST", "/api/v1/team/invite", P::kInviteTeamMember},
      {"PUT", "/api/v1/team/:userId/role", P::kChangeTeamRole},
      {"DELETE", "/api/v1/team/:userId", P::kRemoveTeamMember},
      {"GET", "/api/v1/team/audit-log", P::kViewAuditLog},
      {"GET", "/api/v1/team/my-permissions", std::nullopt},
      {"POST", "/api/v1/custom-roles", P::kChangeTeamRole},
      {"DELETE", "/api/v1/custom-roles/:id", P::kChangeTeamRole},
      {"PUT", "/api/v1/companies/current", P::kEditCompanySettings},
      {"POST", "/api/v1/tax-rates", P::kManageTaxRates},
      {"POST", "/api/v1/sync/push", P::kUseSync},
      {"POST", "/api/v1/sync/pull", P::kUseSync},
      {"GET", "/api/v1/exchange-rates/effective", std::nullopt},
      {"POST", "/api/v1/exchange-rates", P::kEditCompanySettings},
      {"GET", "/api/v1/reports/currency-gain-loss", P::kViewReports},
      {"POST", "/api/v1/withholding-tax/certificates", P::kManageWithholdingTax},
      {"POST", "/api/v1/gra/validate-tin", P::kManageGraIntegration},
      {"PUT", "/api/v1/paystack/config", P::kEditCompanySettings},
      {"POST", "/api/v1/paystack/momo/initiate", P::kRecordPayment},
      {"GET", "/api/v1/gra/vat-return", P::kManageGraIntegration},
  };
  for (const auto& n : named) {
    const RouteRule* rule = FindRouteRule(n.method, n.pattern);
    // A missing row ends the test at this point, because the checks after it read through the
    // pointer.
    ASSERT_NE(rule, nullptr) << n.pattern;
    EXPECT_EQ(rule->access, RouteAccess::kMember) << n.pattern;
    EXPECT_EQ(rule->permission, n.key) << n.method << " " << n.pattern;
  }
}

}  // namespace
}  // namespace lumeno::http
