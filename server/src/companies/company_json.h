#pragma once

// The company record and its numbering as the JSON the client reads (camel-case fields, instants
// in ISO 8601 UTC).

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "domain/records.h"
#include "storage/company_store.h"

namespace lumeno::companies {

// `file_base` is the absolute address that stored file names are appended to.
nlohmann::json CompanyJson(const domain::Company& c, const std::string& file_base);
nlohmann::json NumberingJson(const std::vector<domain::NumberSeries>& series);
nlohmann::json NumberBlocksJson(const storage::NumberBlocks& taken);

}  // namespace lumeno::companies
