#pragma once

// The withholding tax calls: rules, certificates and the report.

#include "auth/guard.h"
#include "http/router.h"
#include "tax/withholding_service.h"

namespace lumeno::tax {

void AddWithholdingRoutes(http::Router& router, const auth::Guard& guard,
                          WithholdingService& withholding);

}  // namespace lumeno::tax
