#pragma once

// Who may call each route of the API: one row per method and route pattern. The guard reads the
// row of the route a request matched; a route without a row is refused (the server also reports
// such routes when it starts). Keep this table in step with the Register* functions.

#include <optional>
#include <string_view>
#include <vector>

#include "domain/permissions.h"

namespace lumeno::http {

enum class RouteAccess {
  kPublic,    // no sign-in
  kSignedIn,  // a signed-in user, no company
  kMember,    // an active member of the company named by X-Company-Id, holding `permission`
};

struct RouteRule {
  std::string_view method;
  std::string_view pattern;  // as registered, "/api/v1/team/:userId/role"
  RouteAccess access;
  std::optional<domain::Permission> permission;  // kMember only; none: any active member
};

const std::vector<RouteRule>& RouteRules();
const RouteRule* FindRouteRule(std::string_view method, std::string_view pattern);

}  // namespace lumeno::http
