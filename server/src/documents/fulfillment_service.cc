/*
 * Records and removes collections and deliveries, and answers with the document's fulfilment
 * summary. Record and Delete each hand ChangeDocument a callback, which runs inside the sync
 * transaction once the company is locked and the stored document checked, so the fulfilment row
 * and the document's update are stored together. The new line figures are not worked out here but
 * applied by SyncService as it stores the document. Summary therefore has to be read after the
 * change has gone through.
 */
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

// ChangeDocument asks for one of these types as well as the `requiresFulfillment` flag, so an
// estimate with the flag set is still refused.
bool DeliversGoods(const json& doc) {
  const std::string type = doc.value("documentType", "");
  return type == "SaleInvoice" || type == "SaleOrder" || type == "DeliveryChallan";
}

Status Conflict(std::string message) { return Status(ErrorCode::kConflict, std::move(message)); }

// The pointer leads into `doc` and is good only as long as `doc` lives unchanged.
const json* LineOf(const json& doc, const std::string& line_id) {
  for (const auto& line : doc["lineItems"]) {
    if (line.value("id", json()) == line_id) return &line;
  }
  return nullptr;
}

// A line without a numeric quantity counts as 0 ordered, which leaves nothing to fulfil on it.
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
  // Line quantities are the figures kept on the document, not sums made from the rows read above.
  for (const auto& line : doc->value("lineItems", json::array())) {
    summary["lineItems"].push_back(
        {{"invoiceLineItemId", line.value("id", "")},
         {"description", line.value("description", "")},
         {"quantityOrdered", line.value("quantity", json(0))},
         {"quantityFulfilled", line.value("quantityFulfilled", json(0))}});
  }
  for (const auto& row : *rows) {
    json f = json::parse(row.payload, nullptr, false);
    // A row that does not parse is left out so that the others can still be shown.
    if (!f.is_object()) continue;
    json answer = {{"id", row.id}};
    for (const char* key : {"fulfillmentDate", "collectedBy", "referenceNumber", "notes"}) {
      // Texts not given when recording are left out of the answer rather than sent as null.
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
  // This first read answers a missing document before a transaction is opened. Its content only
  // fills the update for now: `prepare` replaces it with the document read under the lock.
  auto doc = records_.Live(actor, "invoice", document_id);
  if (doc.status().code() == ErrorCode::kNotFound) return NotFound("Invoice not found");
  if (!doc.ok()) return doc.status();
  sync::SyncService::LocalChange update{"invoice", document_id, sync::Operation::kUpdate, *doc,
                                        nullptr};
  const std::string company = actor.company_id;
  const std::string now = FormatInstant(clock_.Now());
  // The lambda captures locals and parameters by reference, so it may only run while this call is
  // active.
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
    // This holds for Delete too: once a document is void, its fulfilments can no longer be
    // removed.
    if (status == "Draft" || status == "Void") {
      return Conflict("Collections and deliveries cannot be recorded for a " +
                      std::string(status == "Draft" ? "draft" : "void") + " document");
    }
    // The change runs after the checks and before `record` is replaced, so when it fails the error
    // goes back with `record` untouched.
    LUMENO_RETURN_IF_ERROR(change(tx, current));
    current["updatedAt"] = now;
    record = std::move(current);  // stored with the figures its fulfilments give (SyncService)
    return Status::Ok();
  };
  return sync_.ApplyAll(actor, {std::move(update)});
}

StatusOr<json> FulfillmentService::Record(const domain::Actor& actor,
                                          const std::string& document_id,
                                          const FulfillmentRequest& request) {
  json fulfillment = json::object();
  if (request.collected_by) fulfillment["collectedBy"] = *request.collected_by;
  if (request.reference_number) fulfillment["referenceNumber"] = *request.reference_number;
  if (request.notes) fulfillment["notes"] = *request.notes;
  // The first ten characters of the formatted instant are its date, YYYY-MM-DD.
  fulfillment["fulfillmentDate"] = request.date.value_or(FormatInstant(clock_.Now()).substr(0, 10));

  const std::string id = NewUuid();
  LUMENO_RETURN_IF_ERROR(
      ChangeDocument(actor, document_id, [&](storage::SyncTransaction& tx, const json& doc) {
        // Summed from the rows inside the locked transaction, so a fulfilment recorded just before
        // this one is counted.
        const auto done = FulfilledByLine(tx.FulfillmentsOf(actor.company_id, document_id));
        fulfillment["lineItems"] = json::array();
        for (const FulfilledLine& r : request.lines) {
          const json* line = LineOf(doc, r.line_id);
          if (line == nullptr) return NotFound("The document has no line " + r.line_id);
          const auto it = done.find(r.line_id);
          // With 10 ordered and 4 done, 6 remain. If the line was later cut to 3 with 5 already
          // done, the result is 0 instead of -2, so the message below never shows a negative
          // amount.
          const double remaining = std::max(
              0.0, Number(line->value("quantity", json())) - (it == done.end() ? 0 : it->second));
          const double quantity = r.quantity.get<double>();
          // 1 minus 0.9 gives 0.09999999999999998 in doubles; without the tolerance the last 0.1
          // would be refused.
          if (quantity > remaining + kQuantityTolerance) {
            return Conflict("\"" + line->value("description", "") + "\": cannot fulfill " +
                            QuantityText(quantity) + ", only " + QuantityText(remaining) +
                            " remaining");
          }
          // The description is copied, so the fulfilment keeps its wording if the document's line
          // is edited later. The quantity is stored as sent, not as the double used for comparing.
          fulfillment["lineItems"].push_back({{"id", NewUuid()},
                                              {"invoiceLineItemId", r.line_id},
                                              {"description", line->value("description", "")},
                                              {"quantityFulfilled", r.quantity}});
        }
        // Reached only when every line has passed: one line asking too much refuses the whole
        // request and no row is added.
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
        // Nothing is subtracted from the lines here; their figures follow from the rows that are
        // left when the document is stored.
        if (!tx.RemoveFulfillment(actor.company_id, document_id, fulfillment_id)) {
          return NotFound("Fulfillment not found");
        }
        return Status::Ok();
      }));
  return Summary(actor, document_id);
}

}  // namespace lumeno::documents
