#pragma once

// A document made or saved through the entity endpoints: the editor's save request becomes the
// whole stored record, with each line's levies and the document's totals computed here (the
// service's own figures; what a client computed is not taken).

#include <nlohmann/json.hpp>
#include <string>

#include "common/status.h"
#include "domain/money.h"

namespace lumeno::documents {

struct SaveContext {
  domain::TaxRateSet rates;
  bool flat_rate = false;      // the company's "FlatRate" scheme
  bool tax_inclusive = false;  // the company's prices include the levies
  std::string now;             // ISO 8601 instant of the save
};

// The record for `request` (a create when `existing` is null, then `number`, `document_type` and
// `user_id` are used; a save of `existing` otherwise, whose number, type, status, author and
// paid figures are kept). Lines get new ids and their positions as `sortOrder`. The result is
// checked by CompleteRecord when stored.
StatusOr<nlohmann::json> BuildDocument(const nlohmann::json& request,
                                       const nlohmann::json* existing, const SaveContext& context,
                                       const std::string& number, const std::string& user_id);

}  // namespace lumeno::documents
