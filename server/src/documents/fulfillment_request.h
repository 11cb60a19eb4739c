#pragma once

// The body of POST /invoices/:id/fulfillments as a FulfillmentRequest: `fulfillmentDate` (today
// when absent or empty), `collectedBy`, `referenceNumber`, `notes` (optional texts, trimmed, at
// most FulfillmentService::kMaxTextLength characters) and `lineItems` (`invoiceLineItemId`,
// `quantityFulfilled` above 0, each line once, at least one).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/status.h"

namespace lumeno::documents {

struct FulfilledLine {
  std::string line_id;
  nlohmann::json quantity;  // a number above 0, as sent: a whole number stays one
};

struct FulfillmentRequest {
  std::optional<std::string> date;  // YYYY-MM-DD; none: today
  std::optional<std::string> collected_by;
  std::optional<std::string> reference_number;
  std::optional<std::string> notes;
  std::vector<FulfilledLine> lines;
};

StatusOr<FulfillmentRequest> ReadFulfillment(const nlohmann::json& body);

}  // namespace lumeno::documents
