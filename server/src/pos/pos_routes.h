#pragma once

// The counter's calls.

#include "auth/guard.h"
#include "http/router.h"
#include "pos/pos_service.h"

namespace lumeno::pos {

void AddPosRoutes(http::Router& router, const auth::Guard& guard, PosService& pos);

}  // namespace lumeno::pos
