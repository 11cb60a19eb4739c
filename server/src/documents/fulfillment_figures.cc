/*
 * Turns fulfilment rows into a sum per document line and writes the sums and an overall status
 * onto the document. ApplyFulfilled takes the map FulfilledByLine returns. A line missing from
 * that map is set to 0, so figures drop again once a fulfilment is removed.
 */
#include "documents/fulfillment_figures.h"

#include <cmath>
#include <cstdio>

namespace lumeno::documents {

using nlohmann::json;

std::map<std::string, double> FulfilledByLine(const std::vector<storage::FulfillmentRow>& rows) {
  std::map<std::string, double> sums;
  for (const auto& row : rows) {
    const json payload = json::parse(row.payload, nullptr, false);
    if (!payload.is_object()) continue;
    for (const auto& line : payload.value("lineItems", json::array())) {
      // An unusable entry is skipped alone; the rest of its fulfilment still counts.
      if (!line.is_object() || !line.value("invoiceLineItemId", json()).is_string() ||
          !line.value("quantityFulfilled", json()).is_number()) {
        continue;
      }
      sums[line["invoiceLineItemId"].get<std::string>()] += line["quantityFulfilled"].get<double>();
    }
  }
  return sums;
}

void ApplyFulfilled(json& doc, const std::map<std::string, double>& fulfilled) {
  bool any = false;
  bool all = true;
  bool ordered = false;
  if (!doc.contains("lineItems") || !doc["lineItems"].is_array()) {
    doc["fulfillmentStatus"] = "Unfulfilled";
    return;
  }
  for (auto& line : doc["lineItems"]) {
    if (!line.is_object()) continue;
    const auto it = line.contains("id") && line["id"].is_string()
                        ? fulfilled.find(line["id"].get<std::string>())
                        : fulfilled.end();
    const double done = it == fulfilled.end() ? 0 : it->second;
    // A whole quantity stays an integer in the JSON, as the device wrote it.
    if (done == std::floor(done) && std::abs(done) < 1e15) {
      // Below 1e15 a double holds whole numbers exactly and they fit int64_t, so the cast loses
      // nothing.
      line["quantityFulfilled"] = static_cast<int64_t>(done);
    } else {
      line["quantityFulfilled"] = done;
    }
    const double quantity =
        line.value("quantity", json(0)).is_number() ? line["quantity"].get<double>() : 0.0;
    if (done > kQuantityTolerance) any = true;
    if (quantity > kQuantityTolerance) {
      ordered = true;
      // Ten fulfilments of 0.1 add up to 0.9999999999999999; the tolerance lets them complete a
      // line of 1.
      if (done + kQuantityTolerance < quantity) all = false;
    }
  }
  // With 5 and 3 ordered and 5 and 1 done, `any` is true and `all` false: "PartiallyFulfilled".
  doc["fulfillmentStatus"] =
      any && ordered && all ? "Fulfilled" : (any ? "PartiallyFulfilled" : "Unfulfilled");
}

std::string QuantityText(double quantity) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", quantity);
  return text;
}

}  // namespace lumeno::documents
