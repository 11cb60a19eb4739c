#pragma once

// Recording a payment against a document (POST /invoices/:id/payments): the document must take
// one in its status (domain/document_rules.h); the payment's direction and party are the
// document's; a foreign document's payment carries its rate and realised gain or loss. It is
// stored through SyncService like a pushed payment, so the document's paid figures and status
// follow in the same transaction and devices pull both. Thread-safe.

#include <nlohmann/json.hpp>
#include <string>

#include "common/clock.h"
#include "common/status.h"
#include "domain/actor.h"
#include "records/record_service.h"
#include "sync/sync_service.h"

namespace lumeno::payments {

// A payment as asked (payments/payment_routes.cc reads it): the payment's own fields given
// (`amountPesewas`, `accountId`, `paymentMethod`, `paymentDate`, `referenceNumber`, `notes`, the
// ones present and not null, checked with the payment like any record's fields), and for a foreign
// document the rate and the amount in its currency as given (null when absent).
struct PaymentRequest {
  nlohmann::json fields = nlohmann::json::object();
  nlohmann::json exchange_rate;
  nlohmann::json foreign_amount_minor_units;
};

class PaymentService {
 public:
  PaymentService(records::RecordService& records, sync::SyncService& sync, const Clock& clock)
      : records_(records), sync_(sync), clock_(clock) {}

  // The new payment as the endpoints answer it.
  StatusOr<nlohmann::json> Record(const domain::Actor& actor, const std::string& document_id,
                                  const PaymentRequest& request);

 private:
  records::RecordService& records_;
  sync::SyncService& sync_;
  const Clock& clock_;
};

}  // namespace lumeno::payments
