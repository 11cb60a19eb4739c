#pragma once

// The tax rate calls.

#include "auth/guard.h"
#include "http/router.h"
#include "tax/tax_rate_service.h"

namespace lumeno::tax {

void AddTaxRateRoutes(http::Router& router, const auth::Guard& guard, TaxRateService& tax_rates);

}  // namespace lumeno::tax
