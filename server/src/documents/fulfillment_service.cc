#include "documents/fulfillment_service.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "common/crypto.h"
#include "documents/fulfillment_figures.h"
#include "domain/validation.h"

namespace lumeno::documents {
namespace {

using nlohmann::json;

bool DeliversGoods(const json& doc) {
  const std::string type = doc.value("documentType", "");
  return type == "SaleInvoice" || type == "SaleOrder" || type == "DeliveryChallan";
}

Status Conflict(std::string message) { return Status(ErrorCode::kConflict, std::move(message)); }

// The optional texts of a request, trimmed; empty ones are left out.
StatusOr<json> Texts(const json& body) {
  json out = json::object();
  for (const char* key : {"collectedBy", "referenceNumber", "notes"}) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) continue;
    if (!it->is_string()) return ValidationError(std::string(key) + " must be text");
    const std::string text = domain::Trim(it->get<std::string>());
    if (text.size() > FulfillmentService::kMaxTextLength || !domain::IsCleanText(text)) {
      return ValidationError(std::string(key) + " is not acceptable text");
    }
    if (!text.empty()) out[key] = text;
  }
  return out;
}

struct Requested {
  std::string line_id;
  json quantity;  // as sent: a whole number stays one
};

StatusOr<std::vector<Requested>> RequestedLines(const json& body) {
  const auto it = body.find("lineItems");
  if (it == body.end() || !it->is_array() || it->empty()) {
    return ValidationError("Enter quantity for at least one item");
  }
  std::vector<Requested> out;
  std::set<std::string> seen;
  for (const auto& line : *it) {
    if (!line.is_object() || !line.value("invoiceLineItemId", json()).is_string()) {
      return ValidationError("Each line needs its invoiceLineItemId");
    }
    const json quantity = line.value("quantityFulfilled", json());
    if (!quantity.is_number() || !std::isfinite(quantity.get<double>()) ||
        quantity.get<double>() <= 0) {
      return ValidationError("quantityFulfilled must be a number above 0");
    }
    Requested r{line["invoiceLineItemId"].get<std::string>(), quantity};
    if (!seen.insert(r.line_id).second) return ValidationError("Each line may be named once");
    out.push_back(std::move(r));
  }
  return out;
}

const json* LineOf(const json& doc, const std::string& line_id) {
  for (const auto& line : doc["lineItems"]) {
    if (line.value("id", json()) == line_id) return &line;
  }
  return nullptr;
}

double Number(const json& value) { return value.is_number() ? value.get<double>() : 0.0; }

}  // namespace

StatusOr<json> FulfillmentService::Summary(const domain::Actor& actor,
                                           const std::string& document_id) {
  auto doc = records_.Live(actor, "invoice", document_id);
  if (doc.status().code() == ErrorCode::kNotFound) return NotFound("Invoice not found");
  if (!doc.ok()) return doc.status();
  auto rows = store_.ListFulfillments(actor.company_id, document_id);
  if (!rows.ok()) return rows.status();

  json summary = {{"fulfillmentStatus", doc->value("fulfillmentStatus", "Unfulfilled")},
                  {"lineItems", json::array()},
                  {"fulfillments", json::array()}};
  for (const auto& line : doc->value("lineItems", json::array())) {
    summary["lineItems"].push_back(
        {{"invoiceLineItemId", line.value("id", "")},
         {"description", line.value("description", "")},
         {"quantityOrdered", line.value("quantity", json(0))},
         {"quantityFulfilled", line.value("quantityFulfilled", json(0))}});
  }
  for (const auto& row : *rows) {
    json f = json::parse(row.payload, nullptr, false);
    if (!f.is_object()) continue;
    json answer = {{"id", row.id}};
    for (const char* key : {"fulfillmentDate", "collectedBy", "referenceNumber", "notes"}) {
      if (f.contains(key)) answer[key] = f[key];
    }
    answer["lineItems"] = json::array();
    for (const auto& line : f.value("lineItems", json::array())) {
      answer["lineItems"].push_back(
          {{"id", line.value("id", "")},
           {"description", line.value("description", "")},
           {"quantityFulfilled", line.value("quantityFulfilled", json(0))}});
    }
    summary["fulfillments"].push_back(std::move(answer));
  }
  return summary;
}

Status FulfillmentService::ChangeDocument(const domain::Actor& actor,
                                          const std::string& document_id, const Change& change) {
  auto doc = records_.Live(actor, "invoice", document_id);
  if (doc.status().code() == ErrorCode::kNotFound) return NotFound("Invoice not found");
  if (!doc.ok()) return doc.status();
  sync::SyncService::LocalChange update{"invoice", document_id, sync::Operation::kUpdate, *doc,
                                        nullptr};
  const std::string company = actor.company_id;
  const std::string now = FormatInstant(clock_.Now());
  update.prepare = [&](storage::SyncTransaction& tx, json& record) {
    // The document as it is now, with the company's other writes held until this one commits:
    // two fulfilments of the same lines can never both take what remains.
    tx.LockCompany(company);
    auto stored = tx.Find("invoice", document_id);
    if (!stored || stored->is_deleted || stored->company_id != company) {
      return NotFound("Invoice not found");
    }
    json current = json::parse(stored->payload);
    if (!DeliversGoods(current) || !current.value("requiresFulfillment", false)) {
      return Conflict("This document does not track collection or delivery");
    }
    const std::string status = current.value("status", "Draft");
    if (status == "Draft" || status == "Void") {
      return Conflict("Collections and deliveries cannot be recorded for a " +
                      std::string(status == "Draft" ? "draft" : "void") + " document");
    }
    LUMENO_RETURN_IF_ERROR(change(tx, current));
    current["updatedAt"] = now;
    record = std::move(current);  // stored with the figures its fulfilments give (SyncService)
    return Status::Ok();
  };
  return sync_.ApplyAll(actor, {std::move(update)});
}

StatusOr<json> FulfillmentService::Record(const domain::Actor& actor,
                                          const std::string& document_id, const json& body) {
  if (!body.is_object()) return ValidationError("The request must be an object");
  auto texts = Texts(body);
  if (!texts.ok()) return texts.status();
  auto requested = RequestedLines(body);
  if (!requested.ok()) return requested.status();
  json fulfillment = std::move(texts).value();
  const std::string today = FormatInstant(clock_.Now()).substr(0, 10);
  const json date = body.value("fulfillmentDate", json());
  if (date.is_null() || (date.is_string() && date.get<std::string>().empty())) {
    fulfillment["fulfillmentDate"] = today;
  } else if (!date.is_string() || !domain::IsDate(date.get<std::string>())) {
    return ValidationError("fulfillmentDate must be a date (YYYY-MM-DD)");
  } else {
    fulfillment["fulfillmentDate"] = date;
  }

  const std::string id = NewUuid();
  LUMENO_RETURN_IF_ERROR(
      ChangeDocument(actor, document_id, [&](storage::SyncTransaction& tx, const json& doc) {
        const auto done = FulfilledByLine(tx.FulfillmentsOf(actor.company_id, document_id));
        fulfillment["lineItems"] = json::array();
        for (const Requested& r : *requested) {
          const json* line = LineOf(doc, r.line_id);
          if (line == nullptr) return NotFound("The document has no line " + r.line_id);
          const auto it = done.find(r.line_id);
          const double remaining = std::max(
              0.0, Number(line->value("quantity", json())) - (it == done.end() ? 0 : it->second));
          const double quantity = r.quantity.get<double>();
          if (quantity > remaining + kQuantityTolerance) {
            return Conflict("\"" + line->value("description", "") + "\": cannot fulfill " +
                            QuantityText(quantity) + ", only " + QuantityText(remaining) +
                            " remaining");
          }
          fulfillment["lineItems"].push_back({{"id", NewUuid()},
                                              {"invoiceLineItemId", r.line_id},
                                              {"description", line->value("description", "")},
                                              {"quantityFulfilled", r.quantity}});
        }
        tx.AddFulfillment(
            {id, actor.company_id, document_id, fulfillment.dump(), actor.user_id, clock_.Now()});
        return Status::Ok();
      }));
  return Summary(actor, document_id);
}

StatusOr<json> FulfillmentService::Delete(const domain::Actor& actor,
                                          const std::string& document_id,
                                          const std::string& fulfillment_id) {
  LUMENO_RETURN_IF_ERROR(
      ChangeDocument(actor, document_id, [&](storage::SyncTransaction& tx, const json&) {
        if (!tx.RemoveFulfillment(actor.company_id, document_id, fulfillment_id)) {
          return NotFound("Fulfillment not found");
        }
        return Status::Ok();
      }));
  return Summary(actor, document_id);
}

}  // namespace lumeno::documents
