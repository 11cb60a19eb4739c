// The document rules as tables: numbers, the actions each type and status allow, conversions and
// the statuses time decides.

#include "domain/document_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace lumeno::domain {
namespace {

// The counter is padded to four digits but not cut beyond them, so 7 becomes 0007 and 12345 keeps
// its five digits. Parsing has to take both lengths back.
TEST(DocumentNumbers, FormatAndParse) {
  EXPECT_EQ(FormatDocumentNumber("EST", 7), "EST-0007");
  EXPECT_EQ(FormatDocumentNumber("INV", 12345), "INV-12345");
  struct Case {
    std::string text;
    // No counter means that the text must not parse at all; the prefix of such a case is not
    // looked at.
    std::optional<int64_t> counter;
    std::string prefix;
  };
  // A prefix may contain digits, as SO2 does. The refused texts lack the counter, the prefix or
  // the hyphen, have a letter after the digits, or hold a number too large for an int64_t, which
  // must be refused and not wrap round.
  for (const Case& c :
       {Case{"INV-0042", 42, "INV"}, Case{"INV-10000", 10000, "INV"}, Case{"SO2-0003", 3, "SO2"},
        Case{"INV-", std::nullopt, ""}, Case{"-0001", std::nullopt, ""},
        Case{"INV 0001", std::nullopt, ""}, Case{"INV-12a", std::nullopt, ""},
        Case{"INV-9999999999999999999", std::nullopt, ""}}) {
    const auto parsed = ParseDocumentNumber(c.text);
    // Fatal, so that past this line both sides have a value or neither has, and reading *c.counter
    // inside the branch is sound.
    ASSERT_EQ(parsed.has_value(), c.counter.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(parsed->counter, *c.counter) << c.text;
      EXPECT_EQ(parsed->prefix, c.prefix) << c.text;
    }
  }
}

// The answer hangs on type and status together. A payment is taken on a PartiallyPaid SaleInvoice
// but not on a Paid one, and not on an Estimate or an order whatever its status in the table. A
// credit note needs a SaleInvoice past Draft, and a debit note belongs to a PurchaseBill. Roles
// play no part here; the change rules add them.
TEST(DocumentActions, OfferedByTypeAndStatus) {
  using A = DocumentAction;
  struct Case {
    const char* type;
    const char* status;
    A action;
    bool allowed;
  };
  const Case cases[] = {
      {"SaleInvoice", "Draft", A::kSend, true},
      {"SaleInvoice", "Sent", A::kSend, false},
      {"Estimate", "Sent", A::kAccept, true},
      {"Estimate", "Draft", A::kAccept, false},
      {"SaleInvoice", "Sent", A::kAccept, false},
      {"Estimate", "Sent", A::kReject, true},
      {"Estimate", "Accepted", A::kReject, false},
      {"PurchaseBill", "Paid", A::kVoid, true},
      {"SaleInvoice", "Void", A::kVoid, false},
      {"SaleInvoice", "PartiallyPaid", A::kRecordPayment, true},
      {"CreditNote", "Draft", A::kRecordPayment, true},
      {"SaleInvoice", "Paid", A::kRecordPayment, false},
      {"PurchaseBill", "Void", A::kRecordPayment, false},
      {"Estimate", "Sent", A::kRecordPayment, false},
      {"SaleOrder", "Draft", A::kRecordPayment, false},
      {"PurchaseOrder", "Sent", A::kRecordPayment, false},
      {"DeliveryChallan", "Sent", A::kRecordPayment, false},
      {"SaleInvoice", "Sent", A::kCreditNote, true},
      {"SaleInvoice", "Paid", A::kCreditNote, true},
      {"SaleInvoice", "Draft", A::kCreditNote, false},
      {"SaleInvoice", "Void", A::kCreditNote, false},
      {"PurchaseBill", "Sent", A::kCreditNote, false},
      {"PurchaseBill", "Overdue", A::kDebitNote, true},
      {"PurchaseBill", "Draft", A::kDebitNote, false},
      {"SaleInvoice", "Sent", A::kDebitNote, false},
  };
  for (const Case& c : cases) {
    const Status s = CheckAction(c.type, c.status, c.action);
    // The action is printed as its number, so a failure has to be read against the enum.
    EXPECT_EQ(s.ok(), c.allowed) << c.type << " " << c.status << " " << static_cast<int>(c.action);
    if (!c.allowed) {
      // A refusal by state must be a conflict, the code the change rules' tests also expect for
      // it.
      EXPECT_EQ(s.code(), ErrorCode::kConflict);
    }
  }
}

// Both the pair of types and the source's status must fit. An Expired estimate can still become a
// SaleInvoice, a Rejected or Converted one cannot, and a PurchaseBill does not go back to a
// PurchaseOrder.
TEST(DocumentActions, Conversions) {
  struct Case {
    const char* type;
    const char* status;
    const char* target;
    bool allowed;
  };
  const Case cases[] = {
      {"Estimate", "Draft", "SaleInvoice", true},
      {"Estimate", "Accepted", "SaleOrder", true},
      {"Estimate", "Expired", "SaleInvoice", true},
      {"Estimate", "Rejected", "SaleInvoice", false},
      {"Estimate", "Converted", "SaleOrder", false},
      {"SaleOrder", "Sent", "SaleInvoice", true},
      {"SaleOrder", "Sent", "DeliveryChallan", true},
      {"SaleOrder", "Void", "DeliveryChallan", false},
      {"SaleInvoice", "Paid", "DeliveryChallan", true},
      {"PurchaseOrder", "Draft", "PurchaseBill", true},
      {"PurchaseOrder", "Draft", "SaleInvoice", false},
      {"SaleInvoice", "Sent", "CreditNote", false},
      {"PurchaseBill", "Sent", "PurchaseOrder", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckConversion(c.type, c.status, c.target).ok(), c.allowed)
        << c.type << " " << c.status << " -> " << c.target;
  }
  // The target type alone decides this: the function is not told what the source was.
  EXPECT_TRUE(ConversionReplacesSource("SaleInvoice"));
  EXPECT_FALSE(ConversionReplacesSource("DeliveryChallan"));
}

TEST(DocumentStatuses, TimeDecidesOverdueAndExpired) {
  // Passed in as a fixed day, so the results do not depend on when the test runs.
  const std::string today = "2026-05-10";
  struct Case {
    // In order: type, status, due date, the date an estimate runs out, the amount paid and the
    // amount still owed. Empty braces leave a date out, and without its date a Sent invoice stays
    // Sent.
    DueFacts facts;
    const char* expected;
  };
  // Overdue is not final. When the due date moves to June, the status is worked out again from the
  // money: 40 paid with 60 owed gives PartiallyPaid, nothing paid gives Sent. With nothing owed it
  // becomes Paid even though the date has passed. A Draft invoice does not go overdue, but a Draft
  // estimate does expire, and an estimate dated today is still Sent.
  const Case cases[] = {
      {{"SaleInvoice", "Sent", "2026-05-09", {}, 0, 100}, "Overdue"},
      {{"PurchaseBill", "PartiallyPaid", "2026-05-01", {}, 50, 100}, "Overdue"},
      {{"SaleInvoice", "Sent", "2026-05-10", {}, 0, 100}, "Sent"},  // due today is not late
      {{"SaleInvoice", "Sent", {}, {}, 0, 100}, "Sent"},
      {{"SaleInvoice", "Draft", "2026-05-01", {}, 0, 100}, "Draft"},
      {{"SaleInvoice", "Paid", "2026-05-01", {}, 100, 0}, "Paid"},
      {{"SaleInvoice", "Void", "2026-05-01", {}, 0, 100}, "Void"},
      {{"SaleOrder", "Sent", "2026-05-01", {}, 0, 100}, "Sent"},
      {{"SaleInvoice", "Overdue", "2026-06-01", {}, 40, 60}, "PartiallyPaid"},
      {{"SaleInvoice", "Overdue", "2026-06-01", {}, 0, 100}, "Sent"},
      {{"SaleInvoice", "Overdue", "2026-05-01", {}, 100, 0}, "Paid"},
      {{"SaleInvoice", "Overdue", "2026-05-01", {}, 0, 100}, "Overdue"},
      {{"Estimate", "Sent", {}, "2026-05-09", 0, 100}, "Expired"},
      {{"Estimate", "Draft", {}, "2026-05-09", 0, 100}, "Expired"},
      {{"Estimate", "Accepted", {}, "2026-05-09", 0, 100}, "Accepted"},
      {{"Estimate", "Converted", {}, "2026-05-09", 0, 100}, "Converted"},
      {{"Estimate", "Sent", {}, "2026-05-10", 0, 100}, "Sent"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DueStatus(c.facts, today), c.expected)
        << c.facts.document_type << " " << c.facts.status;
  }
}

}  // namespace
}  // namespace lumeno::domain
