#pragma once

// The revenue authority's tools: TIN checks and the VAT return.

#include "auth/guard.h"
#include "http/router.h"
#include "tax/tin_service.h"
#include "tax/vat_return_report.h"

namespace lumeno::tax {

void AddTaxAuthorityRoutes(http::Router& router, const auth::Guard& guard, TinService& tin,
                           VatReturnReport& vat_returns);

}  // namespace lumeno::tax
