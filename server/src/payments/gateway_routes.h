#pragma once

// The payment gateway calls: settings, Mobile Money and card requests, transactions and the
// gateway's notifications.

#include "auth/guard.h"
#include "http/router.h"
#include "payments/online_payment_service.h"

namespace lumeno::payments {

void AddGatewayRoutes(http::Router& router, const auth::Guard& guard,
                      OnlinePaymentService& online_payments);

}  // namespace lumeno::payments
