// The document actions only the service performs: GET /invoices/next-number; POST
// /invoices/:id/send, accept, reject, void, convert, convert-to, credit-note and debit-note. Each
// answers the changed or the new document.

#include "http/envelope.h"
#include "http/handlers/routes.h"
#include "http/json_input.h"

namespace lumeno::http {
namespace {

using domain::Permission;
using nlohmann::json;
using Action = StatusOr<json> (*)(sync::DocumentService&, const domain::Actor&,
                                  const std::string& id, const json& body);

// One row for each POST action on a document; the loop in RegisterDocumentRoutes turns it into a
// route. `word` is the last part of the path, and `key` is the permission the guard asks for.
// `run` is a plain function pointer, so the lambdas in the table cannot capture and are given the
// service as an argument.
struct ActionRoute {
  const char* word;
  Permission key;
  int status;  // 201 when the action makes a new document
  Action run;
};

// Handlers keep references to these rows, so the table must have static storage. Actions that need
// nothing from the body leave that parameter unnamed, but it is still parsed before they run.
const ActionRoute kActions[] = {
    {"send", Permission::kSendInvoice, 200,
     [](sync::DocumentService& d, const domain::Actor& a, const std::string& id, const json&) {
       return d.Send(a, id);
     }},
    {"accept", Permission::kEditInvoice, 200,
     [](sync::DocumentService& d, const domain::Actor& a, const std::string& id, const json&) {
       return d.Accept(a, id);
     }},
    {"reject", Permission::kEditInvoice, 200,
     [](sync::DocumentService& d, const domain::Actor& a, const std::string& id, const json& b) {
       return d.Reject(a, id, b);
     }},
    {"void", Permission::kVoidInvoice, 200,
     [](sync::DocumentService& d, const domain::Actor& a, const std::string& id, const json&) {
       return d.Void(a, id);
     }},
    {"convert", Permission::kCreateInvoice, 201,
     [](sync::DocumentService& d, const domain::Actor& a, const std::string& id, const json& b) {
       return d.Convert(a, id, b);
     }},
    {"convert-to", Permission::kCreateInvoice, 201,
     [](sync::DocumentService& d, const domain::Actor& a, const std::string& id, const json& b) {
       return d.ConvertTo(a, id, b);
     }},
    {"credit-note", Permission::kCreateInvoice, 201,
     [](sync::DocumentService& d, const domain::Actor& a, const std::string& id, const json&) {
       return d.CreditNote(a, id);
     }},
    {"debit-note", Permission::kCreateInvoice, 201,
     [](sync::DocumentService& d, const domain::Actor& a, const std::string& id, const json&) {
       return d.DebitNote(a, id);
     }},
};

}  // namespace

void RegisterDocumentRoutes(Router& router, const Services& s) {
  router.Add("GET", "/api/v1/invoices/next-number", [&s](Request& r) {
    auto actor = s.guard.Company(r, Permission::kCreateInvoice);
    if (!actor.ok()) return Error(actor.status());
    // documentType is handed over as it came, without a check here; a failure from NextNumber is
    // answered as an error.
    auto next = s.documents.NextNumber(*actor, std::string(r.Query("documentType")));
    if (!next.ok()) return Error(next.status());
    return Ok(*next);
  });
  for (const ActionRoute& action : kActions) {
    // `action` is a reference to a row of kActions, so capturing it by reference stays valid after
    // the loop ends. Looping over copies would leave each handler with a dangling reference. The
    // row "send" gives POST /api/v1/invoices/:id/send.
    router.Add("POST", std::string("/api/v1/invoices/:id/") + action.word,
               [&s, &action](Request& r) {
                 auto actor = s.guard.Company(r, action.key);
                 if (!actor.ok()) return Error(actor.status());
                 LUMENO_PARSE_BODY(body, r);
                 auto answer = action.run(s.documents, *actor, std::string(r.Param("id")), body);
                 if (!answer.ok()) return Error(answer.status());
                 // The row decides the success status: "void" answers 200 with the changed
                 // document, "credit-note" answers 201 with the new one.
                 return Ok(*answer, action.status);
               });
  }
}

}  // namespace lumeno::http
