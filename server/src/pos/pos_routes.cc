// The counter: GET /pos/scan/:code and GET /pos/day-summary need UsePOS; POST /pos/checkout
// needs CreateInvoice, and its payments RecordPayment (asked by the payments' own rule).

#include "pos/pos_routes.h"

#include "http/envelope.h"
#include "http/json_input.h"

namespace lumeno::pos {
namespace {

using domain::Permission;

// The status argument applies to success only; a failed answer takes its response from its own
// error status.
http::Response Answer(const StatusOr<nlohmann::json>& answer, int status = 200) {
  if (!answer.ok()) return http::Error(answer.status());
  return http::Ok(*answer, status);
}

}  // namespace

// The handlers capture guard and pos by reference, so both must outlive the router. Each handler
// asks the guard before it reads any input, and hands the resulting actor to the service, which
// limits its queries to that actor's company.
void AddPosRoutes(http::Router& router, const auth::Guard& guard, PosService& pos) {
  router.Add("GET", "/api/v1/pos/scan/:code", [&guard, &pos](http::Request& r) {
    auto actor = guard.Company(r, Permission::kUsePOS);
    if (!actor.ok()) return http::Error(actor.status());
    return Answer(pos.Scan(*actor, std::string(r.Param("code"))));
  });
  router.Add("POST", "/api/v1/pos/checkout", [&guard, &pos](http::Request& r) {
    auto actor = guard.Company(r, Permission::kCreateInvoice);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto request = ReadCheckout(body);
    if (!request.ok()) return http::Error(request.status());
    // A repeat of a sale already made also answers 201, with the receipt of the first one.
    return Answer(pos.Checkout(*actor, *request), 201);
  });
  router.Add("GET", "/api/v1/pos/day-summary", [&guard, &pos](http::Request& r) {
    auto actor = guard.Company(r, Permission::kUsePOS);
    if (!actor.ok()) return http::Error(actor.status());
    // With an empty date DaySummary takes today.
    return Answer(pos.DaySummary(*actor, std::string(r.Query("date"))));
  });
}

}  // namespace lumeno::pos
