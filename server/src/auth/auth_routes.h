#pragma once

// The sign-in calls: codes, sessions and the signed-in user's profile.

#include "auth/auth_service.h"
#include "auth/guard.h"
#include "http/router.h"

namespace lumeno::auth {

void AddAuthRoutes(http::Router& router, const Guard& guard, AuthService& auth);

}  // namespace lumeno::auth
