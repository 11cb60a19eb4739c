// Recurring invoices: GET, POST /recurring-invoices; GET, PUT, DELETE /recurring-invoices/:id;
// POST /recurring-invoices/:id/pause and /resume. Every call needs ManageRecurringInvoices.

#include "recurring/recurring_routes.h"

#include "http/envelope.h"
#include "http/json_input.h"

namespace lumeno::recurring {
namespace {

using domain::Permission;

http::Response Answer(const StatusOr<nlohmann::json>& answer, int status = 200) {
  // A failed answer keeps its own status; `status` is used for success alone.
  if (!answer.ok()) return http::Error(answer.status());
  return http::Ok(*answer, status);
}

}  // namespace

// The handlers keep references to `guard` and `recurring`, so both must outlive the router.
// `member` is copied into each handler, but the copy still points at the same guard.
void AddRecurringRoutes(http::Router& router, const auth::Guard& guard,
                        RecurringService& recurring) {
  const auto member = [&guard](http::Request& r) {
    return guard.Company(r, Permission::kManageRecurringInvoices);
  };

  router.Add("GET", "/api/v1/recurring-invoices", [member, &recurring](http::Request& r) {
    auto actor = member(r);
    if (!actor.ok()) return http::Error(actor.status());
    return Answer(recurring.List(*actor));
  });
  router.Add("GET", "/api/v1/recurring-invoices/:id", [member, &recurring](http::Request& r) {
    auto actor = member(r);
    if (!actor.ok()) return http::Error(actor.status());
    return Answer(recurring.Get(*actor, std::string(r.Param("id"))));
  });
  // The permission is checked before the body is read, so a caller without it learns nothing about
  // what is wrong with the body.
  router.Add("POST", "/api/v1/recurring-invoices", [member, &recurring](http::Request& r) {
    auto actor = member(r);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto in = ReadTemplate(body);
    if (!in.ok()) return http::Error(in.status());
    return Answer(recurring.Create(*actor, *in), 201);
  });
  // An edit replaces the template's input as a whole, because ReadTemplate starts from a blank
  // TemplateInput. Leaving out endDate clears it, and leaving out dueDateDaysAfter sets it back to
  // 30.
  router.Add("PUT", "/api/v1/recurring-invoices/:id", [member, &recurring](http::Request& r) {
    auto actor = member(r);
    if (!actor.ok()) return http::Error(actor.status());
    LUMENO_PARSE_BODY(body, r);
    auto in = ReadTemplate(body);
    if (!in.ok()) return http::Error(in.status());
    return Answer(recurring.Update(*actor, std::string(r.Param("id")), *in));
  });
  router.Add("POST", "/api/v1/recurring-invoices/:id/pause",
             [member, &recurring](http::Request& r) {
               auto actor = member(r);
               if (!actor.ok()) return http::Error(actor.status());
               return Answer(recurring.Pause(*actor, std::string(r.Param("id"))));
             });
  // Resuming can issue an invoice before it answers, when today is the run day.
  router.Add("POST", "/api/v1/recurring-invoices/:id/resume",
             [member, &recurring](http::Request& r) {
               auto actor = member(r);
               if (!actor.ok()) return http::Error(actor.status());
               return Answer(recurring.Resume(*actor, std::string(r.Param("id"))));
             });
  router.Add("DELETE", "/api/v1/recurring-invoices/:id", [member, &recurring](http::Request& r) {
    auto actor = member(r);
    if (!actor.ok()) return http::Error(actor.status());
    // Delete gives back a bare Status with no JSON, so the answer is built here from the id, which
    // is copied once for both uses.
    const std::string id(r.Param("id"));
    if (auto deleted = recurring.Delete(*actor, id); !deleted.ok()) return http::Error(deleted);
    return http::Ok({{"id", id}});
  });
}

}  // namespace lumeno::recurring
