#pragma once

// The exchange rate calls.

#include "auth/guard.h"
#include "http/router.h"
#include "tax/exchange_rate_service.h"

namespace lumeno::tax {

void AddExchangeRateRoutes(http::Router& router, const auth::Guard& guard,
                           ExchangeRateService& exchange_rates);

}  // namespace lumeno::tax
