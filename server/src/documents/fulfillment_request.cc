/*
 * Reads a request body into a FulfillmentRequest and stops at the first thing wrong. Texts are
 * read first, then the lines, then the date, so a body with several errors is answered with the
 * earliest in that order. Only the shape of the request is judged here; whether a line exists and
 * has enough left is decided when the fulfilment is recorded.
 */
#include "documents/fulfillment_request.h"

#include <cmath>
#include <set>

#include "documents/fulfillment_service.h"
#include "domain/validation.h"

namespace lumeno::documents {
namespace {

using nlohmann::json;

// An optional text of the request, trimmed; none when empty.
StatusOr<std::optional<std::string>> Text(const json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return ValidationError(std::string(key) + " must be text");
  std::string text = domain::Trim(it->get<std::string>());
  // The length is taken after trimming, so surrounding spaces do not count towards the limit.
  if (text.size() > FulfillmentService::kMaxTextLength || !domain::IsCleanText(text)) {
    return ValidationError(std::string(key) + " is not acceptable text");
  }
  if (text.empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::move(text));
}

StatusOr<std::vector<FulfilledLine>> Lines(const json& body) {
  const auto it = body.find("lineItems");
  if (it == body.end() || !it->is_array() || it->empty()) {
    return ValidationError("Enter quantity for at least one item");
  }
  std::vector<FulfilledLine> out;
  std::set<std::string> seen;
  for (const auto& line : *it) {
    if (!line.is_object() || !line.value("invoiceLineItemId", json()).is_string()) {
      return ValidationError("Each line needs its invoiceLineItemId");
    }
    const json quantity = line.value("quantityFulfilled", json());
    // The finite check is needed because infinity, and NaN too, would pass the `<= 0` test.
    if (!quantity.is_number() || !std::isfinite(quantity.get<double>()) ||
        quantity.get<double>() <= 0) {
      return ValidationError("quantityFulfilled must be a number above 0");
    }
    FulfilledLine r{line["invoiceLineItemId"].get<std::string>(), quantity};
    // FulfillmentService::Record compares each entry with what remained before the request. With
    // 10 remaining, two entries of 6 for one line would both pass and together take 12.
    if (!seen.insert(r.line_id).second) return ValidationError("Each line may be named once");
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

StatusOr<FulfillmentRequest> ReadFulfillment(const json& body) {
  if (!body.is_object()) return ValidationError("The request must be an object");
  FulfillmentRequest request;
  for (auto [key, field] : {std::pair{"collectedBy", &request.collected_by},
                            {"referenceNumber", &request.reference_number},
                            {"notes", &request.notes}}) {
    auto text = Text(body, key);
    if (!text.ok()) return text.status();
    *field = std::move(text).value();
  }
  auto lines = Lines(body);
  if (!lines.ok()) return lines.status();
  request.lines = std::move(lines).value();
  const json date = body.value("fulfillmentDate", json());
  // An absent, null or empty date leaves `request.date` unset, and Record then fills in today; a
  // value of another type is refused below.
  if (date.is_string() && !date.get<std::string>().empty()) {
    if (!domain::IsDate(date.get<std::string>())) {
      return ValidationError("fulfillmentDate must be a date (YYYY-MM-DD)");
    }
    request.date = date.get<std::string>();
  } else if (!date.is_null() && !date.is_string()) {
    return ValidationError("fulfillmentDate must be a date (YYYY-MM-DD)");
  }
  return request;
}

}  // namespace lumeno::documents
