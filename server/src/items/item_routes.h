#pragma once

// The item calls: the item records, stock adjustment, the stock summary and low-stock alerts.

#include "auth/guard.h"
#include "http/router.h"
#include "items/stock_service.h"
#include "records/record_service.h"

namespace lumeno::items {

void AddItemRoutes(http::Router& router, const auth::Guard& guard, records::RecordService& records,
                   StockService& stock);

}  // namespace lumeno::items
