#pragma once

// The payment calls: the payment records (read and deleted, never edited) and recording a
// payment against its document.

#include "auth/guard.h"
#include "http/router.h"
#include "payments/payment_service.h"
#include "records/record_service.h"

namespace lumeno::payments {

void AddPaymentRoutes(http::Router& router, const auth::Guard& guard,
                      records::RecordService& records, PaymentService& payments);

}  // namespace lumeno::payments
