#pragma once

// Collections and deliveries recorded against documents (fulfilments). A document of a type that
// delivers goods (sale invoice, sale order, delivery challan) and that requires fulfilment takes
// fulfilments once it is past "Draft" and while it is not "Void". Each fulfilment names lines of
// the document and a quantity of each, never more than the line has left; its row and the
// document's per-line `quantityFulfilled` and `fulfillmentStatus` are written in one transaction,
// and the document's change enters the change log so devices pull the new figures. Deleting a
// fulfilment takes its quantities back the same way. Thread-safe.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "common/clock.h"
#include "common/status.h"
#include "documents/fulfillment_request.h"
#include "domain/actor.h"
#include "records/record_service.h"
#include "storage/document_store.h"
#include "storage/sync_store.h"
#include "sync/sync_service.h"

namespace lumeno::documents {

class FulfillmentService {
 public:
  static constexpr std::size_t kMaxTextLength = 500;

  FulfillmentService(storage::DocumentStore& store, records::RecordService& records,
                     sync::SyncService& sync, const Clock& clock)
      : store_(store), records_(records), sync_(sync), clock_(clock) {}

  // `fulfillmentStatus`; `lineItems` (`invoiceLineItemId`, `description`, `quantityOrdered`,
  // `quantityFulfilled`); `fulfillments` in the order they were recorded (`id`,
  // `fulfillmentDate`, `collectedBy`, `referenceNumber`, `notes`, `lineItems` with `id`,
  // `description`, `quantityFulfilled`).
  StatusOr<nlohmann::json> Summary(const domain::Actor& actor, const std::string& document_id);

  // Each line of the request must be a line of the document with that much left to fulfil.
  // Answers the summary after the change.
  StatusOr<nlohmann::json> Record(const domain::Actor& actor, const std::string& document_id,
                                  const FulfillmentRequest& request);
  StatusOr<nlohmann::json> Delete(const domain::Actor& actor, const std::string& document_id,
                                  const std::string& fulfillment_id);

 private:
  using Change = std::function<Status(storage::SyncTransaction&, const nlohmann::json& document)>;
  // Runs `change` on the document as it is inside the transaction (the company's writes held),
  // then stores the document with the figures its fulfilments now give.
  Status ChangeDocument(const domain::Actor& actor, const std::string& document_id,
                        const Change& change);

  storage::DocumentStore& store_;
  records::RecordService& records_;
  sync::SyncService& sync_;
  const Clock& clock_;
};

}  // namespace lumeno::documents
