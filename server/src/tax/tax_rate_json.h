#pragma once

// Tax rates on the wire: the record as the client reads it, and the body of POST and PUT.
//
// The body carries `name`, `taxType`, `rate`, `effectiveFrom`, `effectiveTo` and `isActive`. The
// rate screens send the whole form and leave `effectiveTo` out when it is empty, so on PUT an
// absent `effectiveTo` clears it; an absent `isActive` means active on POST and unchanged on PUT.

#include <nlohmann/json.hpp>

#include "common/status.h"
#include "domain/tax_rate.h"

namespace lumeno::tax {

nlohmann::json TaxRateJson(const domain::TaxRate& rate);
StatusOr<domain::TaxRateInput> ReadTaxRateInput(const nlohmann::json& body);

}  // namespace lumeno::tax
