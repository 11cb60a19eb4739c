#pragma once

// Who may change a document or a payment, and what the document's state allows: the one rule
// every path applies (a device's push, the entity endpoints, the document actions, all through
// SyncService), so a change gets the same answer whichever way it arrives. Rights are checked
// before state, as the route guard does: a refusal is FORBIDDEN when the member lacks a right
// and CONFLICT when no one may make the change now. Pure functions; thread-safe.
//
// - Creating a document needs `CreateInvoice`; changing what it says (party, dates, lines,
//   amounts, notes) needs `EditInvoice`.
// - Its paid amount, balance and the statuses payments and time decide ("Paid",
//   "PartiallyPaid", "Overdue", "Expired") are the service's, derived from its payments and
//   dates: a status a change carries is a request only when an action leads to it
//   (RequestedStatus), so such figures in a change never need or grant a right.
// - A move to another status is the action that makes it, with that action's right (RightOf,
//   the key its route needs) and its state rule (document_rules.h): "Sent" from "Draft",
//   "Accepted", "Rejected", "Void", "Converted". A new document moves from "Draft". No action
//   makes a document "Cancelled".
// - A void document is final: nothing of it changes any more.
// - A payment is recorded with `RecordPayment` against a document of a type that takes payments
//   and is not void; once recorded it never changes, but it may be voided (deleted) with
//   `DeletePayment`.

#include <optional>
#include <string>
#include <string_view>

#include "common/status.h"
#include "domain/document_rules.h"
#include "domain/permissions.h"

namespace lumeno::domain {

// The key an action needs, the same one its route needs.
Permission RightOf(DocumentAction action);

// The status a change that carries `sent` asks for, for a document stored with `stored` (none:
// the change creates it, and it starts as "Draft"). `sent` is a request when an action makes it
// ("Sent" from "Draft", "Accepted", "Rejected", "Void", "Converted", "Cancelled"); any other
// status is one the service decides or a device's stale copy, and the stored one stays.
std::string RequestedStatus(const std::optional<std::string>& stored, std::string_view sent);

// What a change does to a document, as the service reads it from the stored and the new record.
struct DocumentChange {
  std::string document_type;
  std::optional<std::string> stored_status;  // none: the change creates the document
  std::string status;                        // RequestedStatus
  bool edits_content = false;                // anything but the status and the derived figures
};
Status DecideDocumentChange(const PermissionSet& rights, const DocumentChange& change);

struct PaymentChange {
  enum class Kind { kRecord, kAlter, kVoid };
  Kind kind = Kind::kRecord;
  // kRecord against a document: its type and status. A payment made on the device that voided
  // the document, before it voided it, and pushed with that void still counts (voiding keeps a
  // document's payments).
  std::optional<std::string> document_type;
  std::string document_status;
  bool made_before_its_own_void = false;
};
Status DecidePaymentChange(const PermissionSet& rights, const PaymentChange& change);

// The refusal of a change that needs a right the member lacks.
Status NoPermission();

}  // namespace lumeno::domain
