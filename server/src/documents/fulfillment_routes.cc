// Collections and deliveries against a document: GET and POST /invoices/:id/fulfillments, DELETE
// /invoices/:id/fulfillments/:fulfillmentId. Each answers the document's fulfilment summary.

#include "documents/fulfillment_routes.h"

#include "http/envelope.h"
#include "http/json_input.h"

namespace lumeno::documents {

// Every handler takes the same path: the guard turns the request into an actor holding the needed
// permission, the service works within that actor's company, and a failed status becomes the error
// answer. The handlers hold references to `guard` and `fulfillments`, so both must outlive the
// router.
void AddFulfillmentRoutes(http::Router& router, const auth::Guard& guard,
                          FulfillmentService& fulfillments) {
  using domain::Permission;

  router.Add("GET", "/api/v1/invoices/:id/fulfillments", [&guard, &fulfillments](http::Request& r) {
    // Viewing invoices is enough to read the summary; the two calls that change something ask for
    // kEditInvoice.
    auto actor = guard.Company(r, domain::Permission::kViewInvoices);
    if (!actor.ok()) return http::Error(actor.status());
    auto summary = fulfillments.Summary(*actor, std::string(r.Param("id")));
    if (!summary.ok()) return http::Error(summary.status());
    return http::Ok(*summary);
  });
  router.Add("POST", "/api/v1/invoices/:id/fulfillments",
             [&guard, &fulfillments](http::Request& r) {
               // The permission comes before the body, so a caller without it is refused whatever
               // was sent.
               auto actor = guard.Company(r, domain::Permission::kEditInvoice);
               if (!actor.ok()) return http::Error(actor.status());
               LUMENO_PARSE_BODY(body, r);
               auto request = ReadFulfillment(body);
               if (!request.ok()) return http::Error(request.status());
               // The document comes from the path, the rest from the checked body.
               auto summary = fulfillments.Record(*actor, std::string(r.Param("id")), *request);
               if (!summary.ok()) return http::Error(summary.status());
               return http::Ok(*summary, 201);
             });
  router.Add("DELETE", "/api/v1/invoices/:id/fulfillments/:fulfillmentId",
             [&guard, &fulfillments](http::Request& r) {
               auto actor = guard.Company(r, domain::Permission::kEditInvoice);
               if (!actor.ok()) return http::Error(actor.status());
               // Both ids are passed on because the service removes a fulfilment by its document
               // and its own id together.
               auto summary = fulfillments.Delete(*actor, std::string(r.Param("id")),
                                                  std::string(r.Param("fulfillmentId")));
               if (!summary.ok()) return http::Error(summary.status());
               return http::Ok(*summary);
             });
}

}  // namespace lumeno::documents
