/*
 * Judges a change by mapping its status move to the action that makes it, then checking the
 * member's rights and only after them the document's state. DecideDocumentChange expects a status
 * that has already been through RequestedStatus; there, a status no action leads to has fallen
 * back to the stored one and no longer looks like a move.
 */
#include "domain/change_rules.h"

namespace lumeno::domain {
namespace {

Status Refused(std::string message) { return {ErrorCode::kConflict, std::move(message)}; }

// The action that moves a document from `from` to `to`; none when they are the same, and for
// "Cancelled", which no action makes.
std::optional<DocumentAction> StatusAction(std::string_view from, std::string_view to) {
  if (from == to) return std::nullopt;
  // From any other status "Sent" maps to no action, so a stale copy saying "Sent" for a "Paid"
  // document leaves it "Paid".
  if (to == "Sent" && from == "Draft") return DocumentAction::kSend;
  if (to == "Accepted") return DocumentAction::kAccept;
  if (to == "Rejected") return DocumentAction::kReject;
  if (to == "Void") return DocumentAction::kVoid;
  if (to == "Converted") return DocumentAction::kConvert;
  return std::nullopt;
}

}  // namespace

Status NoPermission() {
  return {ErrorCode::kForbidden, "You do not have permission to perform this action"};
}

Permission RightOf(DocumentAction action) {
  switch (action) {
    case DocumentAction::kSend:
      return Permission::kSendInvoice;
    case DocumentAction::kAccept:
    case DocumentAction::kReject:
      return Permission::kEditInvoice;
    case DocumentAction::kVoid:
      return Permission::kVoidInvoice;
    case DocumentAction::kRecordPayment:
      return Permission::kRecordPayment;
    case DocumentAction::kConvert:
    case DocumentAction::kCreditNote:
    case DocumentAction::kDebitNote:
      return Permission::kCreateInvoice;
  }
  return Permission::kEditInvoice;
}

std::string RequestedStatus(const std::optional<std::string>& stored, std::string_view sent) {
  const std::string from = stored.value_or("Draft");
  if (sent == from) return from;
  // "Cancelled" is let through although it has no action, so that DecideDocumentChange refuses it
  // openly instead of the request being dropped in silence.
  if (sent == "Cancelled" || StatusAction(from, sent)) return std::string(sent);
  return from;
}

Status DecideDocumentChange(const PermissionSet& rights, const DocumentChange& change) {
  const std::string from = change.stored_status.value_or("Draft");
  const bool moves = change.status != from;
  const auto action = StatusAction(from, change.status);
  // The rights add up: sending an unedited draft needs only the send right, while creating a
  // document directly as "Sent" needs both the create and the send right.
  const bool allowed =
      (change.stored_status ? !change.edits_content || rights.Has(Permission::kEditInvoice)
                            : rights.Has(Permission::kCreateInvoice)) &&
      (!action || rights.Has(RightOf(*action)));
  if (!allowed) return NoPermission();
  // Must come before the no-move return below, or a content edit that leaves the status "Void"
  // would be accepted.
  if (change.stored_status == "Void") return Refused("A void document cannot be changed");
  if (!moves) return Status::Ok();
  if (!action) return Refused("A document cannot be marked as " + change.status);
  return CheckAction(change.document_type, from, *action);
}

Status DecidePaymentChange(const PermissionSet& rights, const PaymentChange& change) {
  switch (change.kind) {
    case PaymentChange::Kind::kRecord: {
      if (!rights.Has(Permission::kRecordPayment)) return NoPermission();
      if (!change.document_type) return Status::Ok();
      Status target = CheckPaymentTarget(*change.document_type, change.document_status);
      // The exception lifts only the void refusal; the document's type must still take payments.
      const bool counts = change.made_before_its_own_void && change.document_status == "Void" &&
                          TakesPayments(*change.document_type);
      return counts ? Status::Ok() : target;
    }
    // Rights are not consulted, because no right would allow this.
    case PaymentChange::Kind::kAlter:
      return Refused("A payment cannot be changed; void it and record it again");
    case PaymentChange::Kind::kVoid:
      return rights.Has(Permission::kDeletePayment) ? Status::Ok() : NoPermission();
  }
  return NoPermission();
}

}  // namespace lumeno::domain
