// The rule that decides every change to documents and payments, as a table of role x change:
// accepted, refused for want of a right, or refused by the document's state with its reason.
// The statuses a change may ask for, and the action keys against the route table.

#include "domain/change_rules.h"

#include <gtest/gtest.h>

#include <array>

#include "http/route_permissions.h"

namespace lumeno::domain {
namespace {

// The two outcomes that are not messages: Outcome turns a Status into one of these or into its own
// message, so a refusal for want of a right and a refusal by the document's state can stand in the
// same column of strings.
constexpr const char* kOk = "";
constexpr const char* kNo = "FORBIDDEN";

// Owner, Admin, Manager, Salesperson and a custom "Dispatcher" who may send and void documents
// but neither create, edit nor take payments.
std::array<PermissionSet, 5> Roles() {
  // A role's position here ties it to its expected column and to its name in kRoleNames, so the
  // three must keep the same order. The built-in roles pass no list of keys; the custom one is
  // given the four listed.
  return {PermissionsFor(Role::kOwner, std::nullopt), PermissionsFor(Role::kAdmin, std::nullopt),
          PermissionsFor(Role::kManager, std::nullopt),
          PermissionsFor(Role::kSalesperson, std::nullopt),
          PermissionsFor(Role::kCustom, std::vector<std::string>{"ViewInvoices", "SendInvoice",
                                                                 "VoidInvoice", "UseSync"})};
}
// Used in failure messages alone: a name out of step with Roles() would fail no check, but would
// blame the wrong role.
constexpr const char* kRoleNames[] = {"Owner", "Admin", "Manager", "Salesperson", "Dispatcher"};

// "" when accepted, "FORBIDDEN", or the CONFLICT's message.
std::string Outcome(const Status& s) {
  if (s.ok()) return kOk;
  if (s.code() == ErrorCode::kForbidden) {
    // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value. A refusal in other words is reported here, and the row is still compared as
    // FORBIDDEN.
    EXPECT_EQ(s.message(), "You do not have permission to perform this action");
    return kNo;
  }
  // Another error code is a failure by itself, even when its message matches the table, so a
  // validation error cannot pass for a refusal by state.
  EXPECT_EQ(s.code(), ErrorCode::kConflict) << s.message();
  return s.message();
}

// No stored status stands for a new document. With edits left false the change is a status move or
// a plain copy; true means that content changes along with it, which can need a further right.
DocumentChange Doc(const char* type, std::optional<std::string> stored, const char* status,
                   bool edits = false) {
  return {type, std::move(stored), status, edits};
}

// The order of the checks is part of what is tested: where the role lacks a right the change
// needs, FORBIDDEN comes before the document's own reason. Accepting a sent SaleInvoice tells an
// Owner that only an estimate can be accepted, but a Salesperson just that the right is missing.
// Where no right is at stake, as with Cancelled or a stale copy of a void document, the five roles
// get the same reason.
TEST(ChangeRules, DocumentChangesByRole) {
  const std::string void_final = "A void document cannot be changed";
  const std::string only_estimates = "Only an estimate can be accepted or rejected";
  struct Case {
    const char* what;
    DocumentChange change;
    std::array<std::string, 5> expected;  // Owner, Admin, Manager, Salesperson, Dispatcher
  };
  // A change that moves the status and also edits must pass on both counts. The Dispatcher holds
  // SendInvoice, so sending a draft is accepted, but the same move with edits is FORBIDDEN. The
  // Salesperson may create a draft but not edit a stored one. A new document may ask for Sent or
  // Void at once, yet an estimate cannot start as Accepted, since it was not sent before.
  const Case cases[] = {
      {"create a draft",
       Doc("SaleInvoice", std::nullopt, "Draft", true),
       {kOk, kOk, kOk, kOk, kNo}},
      {"create as sent", Doc("SaleInvoice", std::nullopt, "Sent", true), {kOk, kOk, kOk, kNo, kNo}},
      {"create void", Doc("SaleInvoice", std::nullopt, "Void", true), {kOk, kOk, kOk, kNo, kNo}},
      {"create an accepted estimate",
       Doc("Estimate", std::nullopt, "Accepted", true),
       {"Only a sent estimate can be accepted or rejected",
        "Only a sent estimate can be accepted or rejected",
        "Only a sent estimate can be accepted or rejected", kNo, kNo}},
      {"edit a draft's lines",
       Doc("SaleInvoice", "Draft", "Draft", true),
       {kOk, kOk, kOk, kNo, kNo}},
      // What the service derives (paid figures, their statuses) needs no right.
      {"a copy with new payment figures",
       Doc("SaleInvoice", "Sent", "Sent"),
       {kOk, kOk, kOk, kOk, kOk}},
      {"send a draft", Doc("SaleInvoice", "Draft", "Sent"), {kOk, kOk, kOk, kNo, kOk}},
      {"send and edit a draft",
       Doc("SaleInvoice", "Draft", "Sent", true),
       {kOk, kOk, kOk, kNo, kNo}},
      {"accept a sent estimate", Doc("Estimate", "Sent", "Accepted"), {kOk, kOk, kOk, kNo, kNo}},
      {"reject a sent estimate", Doc("Estimate", "Sent", "Rejected"), {kOk, kOk, kOk, kNo, kNo}},
      {"accept a sale invoice",
       Doc("SaleInvoice", "Sent", "Accepted"),
       {only_estimates, only_estimates, only_estimates, kNo, kNo}},
      {"void a paid invoice", Doc("SaleInvoice", "Paid", "Void"), {kOk, kOk, kOk, kNo, kOk}},
      {"void and edit", Doc("SaleInvoice", "Sent", "Void", true), {kOk, kOk, kOk, kNo, kNo}},
      {"convert an accepted estimate",
       Doc("Estimate", "Accepted", "Converted"),
       {kOk, kOk, kOk, kOk, kNo}},
      {"convert a sale invoice",
       Doc("SaleInvoice", "Sent", "Converted"),
       {"A SaleInvoice cannot be converted", "A SaleInvoice cannot be converted",
        "A SaleInvoice cannot be converted", "A SaleInvoice cannot be converted", kNo}},
      {"convert a rejected estimate",
       Doc("Estimate", "Rejected", "Converted"),
       {"A Rejected document cannot be converted", "A Rejected document cannot be converted",
        "A Rejected document cannot be converted", "A Rejected document cannot be converted", kNo}},
      {"cancel",
       Doc("SaleInvoice", "Sent", "Cancelled"),
       {"A document cannot be marked as Cancelled", "A document cannot be marked as Cancelled",
        "A document cannot be marked as Cancelled", "A document cannot be marked as Cancelled",
        "A document cannot be marked as Cancelled"}},
      {"edit a void document",
       Doc("SaleInvoice", "Void", "Void", true),
       {void_final, void_final, void_final, kNo, kNo}},
      {"a stale copy of a void document",
       Doc("SaleInvoice", "Void", "Void"),
       {void_final, void_final, void_final, void_final, void_final}},
  };
  const auto roles = Roles();
  for (const Case& c : cases) {
    for (std::size_t r = 0; r < roles.size(); ++r) {
      // Non-fatal, so one run goes on through the rest of the table after a mismatch.
      EXPECT_EQ(Outcome(DecideDocumentChange(roles[r], c.change)), c.expected[r])
          << c.what << " by " << kRoleNames[r];
    }
  }
}

// Rights come before the document's state here too: for a void invoice the Dispatcher, who may not
// record payments, gets FORBIDDEN while the others are told that the document is void. Altering a
// payment is the exception, refused with one reason whatever the role.
TEST(ChangeRules, PaymentChangesByRole) {
  using Kind = PaymentChange::Kind;
  const std::string on_void = "Payments cannot be recorded for a void document";
  const std::string unchangeable = "A payment cannot be changed; void it and record it again";
  struct Case {
    const char* what;
    // Holds the kind, the document's type and status, and a flag for a payment recorded before the
    // same device voided the document. With the status Void, the row with false is refused and the
    // one with true is accepted. No type means a payment without a document.
    PaymentChange change;
    std::array<std::string, 5> expected;
  };
  // Recording and voiding are separate rights: the Salesperson may record a payment but not void
  // one.
  const Case cases[] = {
      {"record against a sent invoice",
       {Kind::kRecord, "SaleInvoice", "Sent", false},
       {kOk, kOk, kOk, kOk, kNo}},
      // Two devices may each take money offline: more than the balance still counts.
      {"record against a paid invoice",
       {Kind::kRecord, "SaleInvoice", "Paid", false},
       {kOk, kOk, kOk, kOk, kNo}},
      {"record without a document",
       {Kind::kRecord, std::nullopt, "", false},
       {kOk, kOk, kOk, kOk, kNo}},
      {"record against a void invoice",
       {Kind::kRecord, "SaleInvoice", "Void", false},
       {on_void, on_void, on_void, on_void, kNo}},
      {"record, then void on the same device",
       {Kind::kRecord, "PurchaseBill", "Void", true},
       {kOk, kOk, kOk, kOk, kNo}},
      {"record against an estimate",
       {Kind::kRecord, "Estimate", "Sent", false},
       {"Payments cannot be recorded for this document",
        "Payments cannot be recorded for this document",
        "Payments cannot be recorded for this document",
        "Payments cannot be recorded for this document", kNo}},
      {"change the amount or document",
       {Kind::kAlter, std::nullopt, "", false},
       {unchangeable, unchangeable, unchangeable, unchangeable, unchangeable}},
      {"void a payment", {Kind::kVoid, std::nullopt, "", false}, {kOk, kOk, kOk, kNo, kNo}},
  };
  const auto roles = Roles();
  for (const Case& c : cases) {
    for (std::size_t r = 0; r < roles.size(); ++r) {
      EXPECT_EQ(Outcome(DecidePaymentChange(roles[r], c.change)), c.expected[r])
          << c.what << " by " << kRoleNames[r];
    }
  }
}

// RequestedStatus works out which status a sent copy asks for, not whether it is allowed. Accepted
// to Rejected comes out as Rejected here, though CheckAction refuses to reject an accepted
// estimate, and Sent to Cancelled comes out as Cancelled, which DecideDocumentChange refuses.
TEST(ChangeRules, AChangeAsksOnlyForTheStatusesActionsMake) {
  struct Case {
    // Without a value the document is new and counts from Draft: a copy that arrives as Paid asks
    // for Draft, one that arrives as Sent asks for Sent.
    std::optional<std::string> stored;
    const char* sent;
    const char* asked;
  } cases[] = {
      // A new document starts as a draft; paid at creation, it is paid by its payments.
      {std::nullopt, "Draft", "Draft"},
      {std::nullopt, "Paid", "Draft"},
      {std::nullopt, "Overdue", "Draft"},
      {std::nullopt, "Sent", "Sent"},
      // The statuses payments and time decide are the service's.
      {"Sent", "Paid", "Sent"},
      {"Draft", "PartiallyPaid", "Draft"},
      {"Sent", "Overdue", "Sent"},
      {"Sent", "Expired", "Sent"},
      // A device's stale copy: no action leads back, the stored status stays.
      {"Overdue", "Sent", "Overdue"},
      {"Paid", "Draft", "Paid"},
      {"Sent", "Draft", "Sent"},
      {"Accepted", "Sent", "Accepted"},
      {"Void", "Paid", "Void"},
      {"Void", "Sent", "Void"},
      // Actions.
      {"Draft", "Sent", "Sent"},
      {"Paid", "Void", "Void"},
      {"Sent", "Accepted", "Accepted"},
      {"Accepted", "Rejected", "Rejected"},
      {"Sent", "Converted", "Converted"},
      {"Sent", "Cancelled", "Cancelled"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RequestedStatus(c.stored, c.sent), c.asked)
        << c.stored.value_or("(new)") << " -> " << c.sent;
  }
}

// Each action's key is the one its route needs, so the actions and a device's status moves ask
// for the same right.
TEST(ChangeRules, ActionKeysAreTheirRoutesKeys) {
  // The two conversion routes share one action, so they must need the same right; giving one of
  // them another permission fails here.
  const std::pair<const char*, DocumentAction> routes[] = {
      {"/api/v1/invoices/:id/send", DocumentAction::kSend},
      {"/api/v1/invoices/:id/accept", DocumentAction::kAccept},
      {"/api/v1/invoices/:id/reject", DocumentAction::kReject},
      {"/api/v1/invoices/:id/void", DocumentAction::kVoid},
      {"/api/v1/invoices/:id/convert", DocumentAction::kConvert},
      {"/api/v1/invoices/:id/convert-to", DocumentAction::kConvert},
      {"/api/v1/invoices/:id/payments", DocumentAction::kRecordPayment},
      {"/api/v1/invoices/:id/credit-note", DocumentAction::kCreditNote},
      {"/api/v1/invoices/:id/debit-note", DocumentAction::kDebitNote},
  };
  for (const auto& [pattern, action] : routes) {
    // The lookup takes the pattern itself, with :id in place, rather than a path holding a real
    // id.
    const auto* rule = http::FindRouteRule("POST", pattern);
    // Fatal, since the next line reads through the pointer; a missing route ends the test, and the
    // routes after it go unchecked.
    ASSERT_NE(rule, nullptr) << pattern;
    EXPECT_EQ(rule->permission, RightOf(action)) << pattern;
  }
  // Deleting a payment has no row in the table above, so its route is compared with the permission
  // directly rather than through RightOf.
  EXPECT_EQ(http::FindRouteRule("DELETE", "/api/v1/payments/:id")->permission,
            Permission::kDeletePayment);
}

}  // namespace
}  // namespace lumeno::domain
