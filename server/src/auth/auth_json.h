#pragma once

// The signed-in user and their companies as the JSON the client reads (camel-case fields).

#include <nlohmann/json.hpp>

#include "auth/auth_service.h"
#include "domain/records.h"

namespace lumeno::auth {

nlohmann::json UserJson(const domain::User& user);
// The company membership: {id, name, role} plus `permissions` for custom roles.
nlohmann::json MembershipJson(const domain::Membership& m);
nlohmann::json SignedInJson(const SignedIn& s);

}  // namespace lumeno::auth
