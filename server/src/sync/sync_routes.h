#pragma once

// The sync calls: push and pull.

#include "auth/guard.h"
#include "http/router.h"
#include "sync/sync_service.h"

namespace lumeno::sync {

void AddSyncRoutes(http::Router& router, const auth::Guard& guard, SyncService& sync);

}  // namespace lumeno::sync
