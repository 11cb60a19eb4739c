// Recurring invoices: GET, POST /recurring-invoices; GET, PUT, DELETE /recurring-invoices/:id;
// POST /recurring-invoices/:id/pause and /resume. Every call needs ManageRecurringInvoices.

#include "recurring/recurring_routes.h"

#include "http/envelope.h"
#include "http/json_input.h"

namespace lumeno::recurring {

using http::Error;
using http::Ok;
using http::Request;
using http::Response;

namespace {

using domain::Permission;

Response Answer(const StatusOr<nlohmann::json>& answer, int status = 200) {
  if (!answer.ok()) return Error(answer.status());
  return Ok(*answer, status);
}

}  // namespace

void AddRecurringRoutes(http::Router& router, const auth::Guard& guard,
                        RecurringService& recurring) {
  const auto member = [&guard](Request& r) {
    return guard.Company(r, Permission::kManageRecurringInvoices);
  };

  router.Add("GET", "/api/v1/recurring-invoices", [member, &recurring](Request& r) {
    auto actor = member(r);
    if (!actor.ok()) return Error(actor.status());
    return Answer(recurring.List(*actor));
  });
  router.Add("GET", "/api/v1/recurring-invoices/:id", [member, &recurring](Request& r) {
    auto actor = member(r);
    if (!actor.ok()) return Error(actor.status());
    return Answer(recurring.Get(*actor, std::string(r.Param("id"))));
  });
  router.Add("POST", "/api/v1/recurring-invoices", [member, &recurring](Request& r) {
    auto actor = member(r);
    if (!actor.ok()) return Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    return Answer(recurring.Create(*actor, body), 201);
  });
  router.Add("PUT", "/api/v1/recurring-invoices/:id", [member, &recurring](Request& r) {
    auto actor = member(r);
    if (!actor.ok()) return Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    return Answer(recurring.Update(*actor, std::string(r.Param("id")), body));
  });
  router.Add("POST", "/api/v1/recurring-invoices/:id/pause", [member, &recurring](Request& r) {
    auto actor = member(r);
    if (!actor.ok()) return Error(actor.status());
    return Answer(recurring.Pause(*actor, std::string(r.Param("id"))));
  });
  router.Add("POST", "/api/v1/recurring-invoices/:id/resume", [member, &recurring](Request& r) {
    auto actor = member(r);
    if (!actor.ok()) return Error(actor.status());
    return Answer(recurring.Resume(*actor, std::string(r.Param("id"))));
  });
  router.Add("DELETE", "/api/v1/recurring-invoices/:id", [member, &recurring](Request& r) {
    auto actor = member(r);
    if (!actor.ok()) return Error(actor.status());
    const std::string id(r.Param("id"));
    if (auto deleted = recurring.Delete(*actor, id); !deleted.ok()) return Error(deleted);
    return Ok({{"id", id}});
  });
}

}  // namespace lumeno::recurring
