// The document calls: the document records themselves (records/record_routes.h), and the
// actions only the service performs: GET /invoices/next-number; POST /invoices/:id/send, accept,
// reject, void, convert, convert-to, credit-note and debit-note. Each action answers the changed
// or the new document.

#include "documents/document_routes.h"

#include "http/envelope.h"
#include "http/json_input.h"
#include "records/record_routes.h"

namespace lumeno::documents {
namespace {

using domain::Permission;
using nlohmann::json;
// Reads what the action needs from the body, then runs it.
using Action = StatusOr<json> (*)(DocumentService&, const domain::Actor&, const std::string& id,
                                  const json& body);

// One POST action: the last word of its path, the permission the guard asks for, the status of a
// successful answer and the call to make.
struct ActionRoute {
  const char* word;
  Permission key;
  int status;  // 201 when the action makes a new document
  Action run;
};

// The body's "reason": none when absent, null or empty.
StatusOr<std::optional<std::string>> ReadReason(const json& body) {
  // A missing key and an explicit null both become null here, so one test covers them. value()
  // throws on anything but an object, so the body must be one.
  const json reason = body.value("reason", json());
  if (reason.is_null()) return std::optional<std::string>();
  if (!reason.is_string()) return ValidationError("reason must be text");
  if (reason.get<std::string>().empty()) return std::optional<std::string>();
  return std::optional<std::string>(reason.get<std::string>());
}

// Hands the dates on as raw JSON. Null means not given, and DocumentService::Make then falls back
// to the current date for the invoice and to the source's due date.
ConversionDates ReadConversionDates(const json& body) {
  return {body.value("invoiceDate", json()), body.value("dueDate", json())};
}

// The body's "targetDocumentType" (checked by the conversion); "" when it is not text.
std::string ReadTargetType(const json& body) {
  const json target = body.value("targetDocumentType", json());
  return target.is_string() ? target.get<std::string>() : "";
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in Action.
// Actions that make a new document ask for the create permission, even though they start from an
// existing one.
const ActionRoute kActions[] = {
    {"send", Permission::kSendInvoice, 200,
     [](DocumentService& d, const domain::Actor& a, const std::string& id, const json&) {
       return d.Send(a, id);
     }},
    {"accept", Permission::kEditInvoice, 200,
     [](DocumentService& d, const domain::Actor& a, const std::string& id, const json&) {
       return d.Accept(a, id);
     }},
    {"reject", Permission::kEditInvoice, 200,
     [](DocumentService& d, const domain::Actor& a, const std::string& id,
        const json& b) -> StatusOr<json> {
       // A reason that is not text is refused here, before the document is looked up.
       auto reason = ReadReason(b);
       if (!reason.ok()) return reason.status();
       return d.Reject(a, id, *reason);
     }},
    {"void", Permission::kVoidInvoice, 200,
     [](DocumentService& d, const domain::Actor& a, const std::string& id, const json&) {
       return d.Void(a, id);
     }},
    {"convert", Permission::kCreateInvoice, 201,
     [](DocumentService& d, const domain::Actor& a, const std::string& id, const json& b) {
       return d.Convert(a, id, ReadConversionDates(b));
     }},
    {"convert-to", Permission::kCreateInvoice, 201,
     [](DocumentService& d, const domain::Actor& a, const std::string& id, const json& b) {
       // Only the target type is read; dates in this body have no effect, unlike with "convert".
       return d.ConvertTo(a, id, ReadTargetType(b));
     }},
    {"credit-note", Permission::kCreateInvoice, 201,
     [](DocumentService& d, const domain::Actor& a, const std::string& id, const json&) {
       return d.CreditNote(a, id);
     }},
    {"debit-note", Permission::kCreateInvoice, 201,
     [](DocumentService& d, const domain::Actor& a, const std::string& id, const json&) {
       return d.DebitNote(a, id);
     }},
};

}  // namespace

// The handlers keep references to guard and documents, so both must live as long as the router can
// call them.
void AddDocumentRoutes(http::Router& router, const auth::Guard& guard,
                       records::RecordService& records, DocumentService& documents) {
  records::AddRecordRoutes(router, guard, records, *sync::FindRecordKind("invoices"));
  router.Add("GET", "/api/v1/invoices/next-number", [&guard, &documents](http::Request& r) {
    auto actor = guard.Company(r, Permission::kCreateInvoice);
    if (!actor.ok()) return http::Error(actor.status());
    auto next = documents.NextNumber(*actor, std::string(r.Query("documentType")));
    if (!next.ok()) return http::Error(next.status());
    return http::Ok(*next);
  });
  // Each handler's reference is to the entry in kActions, which lasts as long as the program.
  // Looping by value would leave the handlers with a reference to a local that is gone.
  for (const ActionRoute& action : kActions) {
    router.Add("POST", std::string("/api/v1/invoices/:id/") + action.word,
               [&guard, &documents, &action](http::Request& r) {
                 // The guard comes before the body is parsed, so a caller without the permission
                 // gets the guard's error even when the body is malformed.
                 auto actor = guard.Company(r, action.key);
                 if (!actor.ok()) return http::Error(actor.status());
                 LUMENO_PARSE_BODY(body, r);
                 // The body is handed to every action, though some ignore it; the status on
                 // success comes from the table, 201 for a new document.
                 auto answer = action.run(documents, *actor, std::string(r.Param("id")), body);
                 if (!answer.ok()) return http::Error(answer.status());
                 return http::Ok(*answer, action.status);
               });
  }
}

}  // namespace lumeno::documents
