#pragma once

// The report calls: the analytics page's figures and the currency gain and loss report.

#include "auth/guard.h"
#include "http/router.h"
#include "reports/analytics_service.h"
#include "reports/exchange_gain_loss.h"

namespace lumeno::reports {

void AddReportRoutes(http::Router& router, const auth::Guard& guard, AnalyticsService& analytics,
                     ExchangeGainLossReport& gain_loss);

}  // namespace lumeno::reports
