#pragma once

// The checks in front of protected calls: the bearer token (401 when missing or invalid), then,
// for company-scoped calls, "X-Company-Id" (400 when missing), membership and the permission the
// route table (route_permissions.h) gives the matched route (403).

#include <optional>

#include "domain/access.h"
#include "domain/auth_service.h"
#include "domain/company_service.h"
#include "http/request.h"

namespace lumeno::http {

class Guard {
 public:
  Guard(domain::AuthService& auth, domain::AccessService& access) : auth_(auth), access_(access) {}

  StatusOr<domain::Principal> User(const Request& request) const;
  // The caller acting in the company named by X-Company-Id, holding the permission of the
  // route's row in the route table.
  StatusOr<domain::Actor> Company(const Request& request) const;
  // The same, also holding `needed` when given. A route without a row in the table is guarded
  // by `needed` alone (and reported when the server starts).
  StatusOr<domain::Actor> Company(const Request& request,
                                  std::optional<domain::Permission> needed) const;

 private:
  domain::AuthService& auth_;
  domain::AccessService& access_;
};

}  // namespace lumeno::http
