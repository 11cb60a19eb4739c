#pragma once

// The recurring invoice calls.

#include "auth/guard.h"
#include "http/router.h"
#include "recurring/recurring_service.h"

namespace lumeno::recurring {

void AddRecurringRoutes(http::Router& router, const auth::Guard& guard,
                        RecurringService& recurring);

}  // namespace lumeno::recurring
