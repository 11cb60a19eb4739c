#pragma once

// The body of PUT /companies/current as a CompanyChanges.
//
// Absent fields keep their stored value and null clears a field, with one exception that follows
// the company settings screen, which sends its whole form and leaves out the optional texts that
// are empty: when the body carries `name`, the optional profile texts it leaves out are cleared.
// (The invoice template screen sends no `name`, and its save must not clear the profile.)

#include <nlohmann/json.hpp>

#include "common/status.h"
#include "domain/company_changes.h"

namespace lumeno::companies {

StatusOr<domain::CompanyChanges> ReadCompanyChanges(const nlohmann::json& body);

}  // namespace lumeno::companies
