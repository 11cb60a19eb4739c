#pragma once

// The team, custom roles and activity log calls.

#include "auth/guard.h"
#include "http/router.h"
#include "team/team_service.h"

namespace lumeno::team {

void AddTeamRoutes(http::Router& router, const auth::Guard& guard, TeamService& team);

}  // namespace lumeno::team
