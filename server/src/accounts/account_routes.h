#pragma once

// The account calls: the account records.

#include "auth/guard.h"
#include "http/router.h"
#include "records/record_service.h"

namespace lumeno::accounts {

void AddAccountRoutes(http::Router& router, const auth::Guard& guard,
                      records::RecordService& records);

}  // namespace lumeno::accounts
