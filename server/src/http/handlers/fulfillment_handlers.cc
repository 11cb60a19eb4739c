// Collections and deliveries against a document: GET and POST /invoices/:id/fulfillments, DELETE
// /invoices/:id/fulfillments/:fulfillmentId. Each answers the document's fulfilment summary.

#include "http/envelope.h"
#include "http/handlers/routes.h"
#include "http/json_input.h"

namespace lumeno::http {

// Reading needs the right to view invoices, while recording and deleting both need the right to
// edit them. Since all three answer the summary, a client can redraw the document after a change
// without a second request.
void RegisterFulfillmentRoutes(Router& router, const Services& s) {
  using domain::Permission;
  router.Add("GET", "/api/v1/invoices/:id/fulfillments", [&s](Request& r) {
    auto actor = s.guard.Company(r, Permission::kViewInvoices);
    if (!actor.ok()) return Error(actor.status());
    auto summary = s.fulfillments.Summary(*actor, std::string(r.Param("id")));
    if (!summary.ok()) return Error(summary.status());
    return Ok(*summary);
  });
  router.Add("POST", "/api/v1/invoices/:id/fulfillments", [&s](Request& r) {
    auto actor = s.guard.Company(r, Permission::kEditInvoice);
    if (!actor.ok()) return Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    // The body goes to the service unread, so its fields are not checked here.
    auto summary = s.fulfillments.Record(*actor, std::string(r.Param("id")), body);
    if (!summary.ok()) return Error(summary.status());
    return Ok(*summary, 201);
  });
  router.Add("DELETE", "/api/v1/invoices/:id/fulfillments/:fulfillmentId", [&s](Request& r) {
    auto actor = s.guard.Company(r, Permission::kEditInvoice);
    if (!actor.ok()) return Error(actor.status());
    // Both ids are passed on, so the service knows which document the fulfilment was addressed
    // under. The answer is the summary and not the deleted id.
    auto summary = s.fulfillments.Delete(*actor, std::string(r.Param("id")),
                                         std::string(r.Param("fulfillmentId")));
    if (!summary.ok()) return Error(summary.status());
    return Ok(*summary);
  });
}

}  // namespace lumeno::http
