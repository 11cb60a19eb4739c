#pragma once

// The fulfilment calls of a document.

#include "auth/guard.h"
#include "documents/fulfillment_service.h"
#include "http/router.h"

namespace lumeno::documents {

void AddFulfillmentRoutes(http::Router& router, const auth::Guard& guard,
                          FulfillmentService& fulfillments);

}  // namespace lumeno::documents
