#pragma once

// What a document's fulfilments add up to: each line's fulfilled quantity is the sum of that
// line's quantities over the document's fulfilments, and the document's `fulfillmentStatus`
// follows ("Fulfilled" when every line with something ordered has all of it, "PartiallyFulfilled"
// when anything was fulfilled, else "Unfulfilled"). The service keeps these figures on the stored
// document whatever a device sends, as it does the paid figures. Pure functions.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "storage/sync_store.h"

namespace lumeno::documents {

// Quantities are compared with this tolerance (lines hold quantities as real numbers).
inline constexpr double kQuantityTolerance = 1e-9;

// Fulfilled quantity by document line id.
std::map<std::string, double> FulfilledByLine(const std::vector<storage::FulfillmentRow>& rows);

// Sets each line's `quantityFulfilled` and the document's `fulfillmentStatus`.
void ApplyFulfilled(nlohmann::json& doc, const std::map<std::string, double>& fulfilled);

// A quantity as people write it: 3, 2.5 (never 3.000000).
std::string QuantityText(double quantity);

}  // namespace lumeno::documents
