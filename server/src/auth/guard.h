#pragma once

// The checks in front of protected calls: the bearer token (401 when missing or invalid), then,
// for company-scoped calls, "X-Company-Id" (400 when missing), membership and the permission the
// route table (route_permissions.h) gives the matched route (403).

#include <optional>

#include "auth/access.h"
#include "auth/auth_service.h"
#include "domain/actor.h"
#include "http/request.h"

namespace lumeno::auth {

class Guard {
 public:
  Guard(AuthService& auth, AccessService& access) : auth_(auth), access_(access) {}

  StatusOr<Principal> User(const http::Request& request) const;
  // The caller acting in the company named by X-Company-Id, holding the permission of the
  // route's row in the route table.
  StatusOr<domain::Actor> Company(const http::Request& request) const;
  // The same, also holding `needed` when given. A route without a row in the table is guarded
  // by `needed` alone (and reported when the server starts).
  StatusOr<domain::Actor> Company(const http::Request& request,
                                  std::optional<domain::Permission> needed) const;

 private:
  AuthService& auth_;
  AccessService& access_;
};

}  // namespace lumeno::auth
