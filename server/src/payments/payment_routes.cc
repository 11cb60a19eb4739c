// GET /payments; GET, DELETE /payments/:id (records/record_routes.h); POST
// /invoices/:id/payments (PaymentService::Record), which answers the new payment.

#include "payments/payment_routes.h"

#include "http/envelope.h"
#include "http/json_input.h"
#include "records/record_routes.h"

namespace lumeno::payments {
namespace {

// Expects a JSON object. Only the six listed keys are copied, so a body that also sends
// `direction` or `invoiceId` can't override what PaymentService::Record takes from the document.
PaymentRequest ReadPayment(const nlohmann::json& body) {
  PaymentRequest request;
  for (const char* key :
       {"amountPesewas", "accountId", "paymentMethod", "paymentDate", "referenceNumber", "notes"}) {
    if (auto it = body.find(key); it != body.end() && !it->is_null()) request.fields[key] = *it;
  }
  // Absent and explicit null both end up as null here, which ForeignPayment reads as not given.
  request.exchange_rate = body.value("exchangeRate", nlohmann::json());
  request.foreign_amount_minor_units = body.value("foreignAmountMinorUnits", nlohmann::json());
  return request;
}

}  // namespace

void AddPaymentRoutes(http::Router& router, const auth::Guard& guard,
                      records::RecordService& records, PaymentService& payments) {
  // Dereferenced without a check, so the "payments" kind must be registered before the routes are
  // added.
  records::AddRecordRoutes(router, guard, records, *sync::FindRecordKind("payments"),
                           records::Writes::kNone);
  // The handler keeps references to the guard and the service, so both must outlive the router.
  // The permission is checked before the body is parsed.
  router.Add("POST", "/api/v1/invoices/:id/payments", [&guard, &payments](http::Request& r) {
    auto actor = guard.Company(r, domain::Permission::kRecordPayment);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto payment = payments.Record(*actor, std::string(r.Param("id")), ReadPayment(body));
    if (!payment.ok()) return http::Error(payment.status());
    return http::Ok(*payment, 201);
  });
}

}  // namespace lumeno::payments
