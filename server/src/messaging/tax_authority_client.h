#pragma once

// The revenue authority over HTTP: POST {base}/tin/validate with {"tin"} and the key as a bearer
// token; the answer is {"registered", "businessName", "registrationDate"}. The base address and the
// key are settings; nothing is built in.

#include <memory>
#include <string>

#include "domain/tax_authority.h"

namespace lumeno::messaging {

std::unique_ptr<domain::TaxAuthority> MakeHttpTaxAuthority(std::string base_url, std::string key);

}  // namespace lumeno::messaging
