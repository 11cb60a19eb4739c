#pragma once

// The rules of sales and purchase documents that do not depend on storage: document numbers,
// which action a document's type and status allow, and the statuses that time decides
// ("Overdue", "Expired"). Pure functions; thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/status.h"

namespace lumeno::domain {

// "INV-0001": the prefix, a hyphen and the counter padded with zeros to at least 4 digits.
std::string FormatDocumentNumber(std::string_view prefix, int64_t counter);

struct ParsedNumber {
  std::string prefix;
  int64_t counter = 0;
};
// The parts of a number of that shape (letters and digits, a hyphen, digits); none otherwise or
// when the counter is too large to advance.
std::optional<ParsedNumber> ParseDocumentNumber(std::string_view number);

// One of the eight document types ("SaleInvoice", "Estimate", ...).
bool IsDocumentType(std::string_view document_type);

// A payment may be recorded against documents of this type (not estimates, orders, challans).
bool TakesPayments(std::string_view document_type);

// "Void", "Converted" and "Rejected" end a document's life: nothing converts from them.
bool IsTerminal(std::string_view status);

enum class DocumentAction {
  kSend,
  kAccept,
  kReject,
  kVoid,
  kConvert,  // the source of a conversion that replaces it becomes "Converted"
  kRecordPayment,
  kCreditNote,
  kDebitNote,
};

// OK when `action` is offered for a document of that type and status; a CONFLICT naming why not.
Status CheckAction(std::string_view document_type, std::string_view status, DocumentAction action);

// OK when a payment may be recorded against a document of that type and status: one of a type
// that takes payments and not void. (CheckAction's kRecordPayment also refuses a paid document.)
Status CheckPaymentTarget(std::string_view document_type, std::string_view status);

// OK when a document of that type and status may become a new document of `target` type.
// Converting to "SaleInvoice", "SaleOrder" or "PurchaseBill" replaces the source; a delivery
// challan is made beside its order or invoice, which stays as it is.
Status CheckConversion(std::string_view document_type, std::string_view status,
                       std::string_view target);
bool ConversionReplacesSource(std::string_view target);

// The figures the time-decided statuses read.
struct DueFacts {
  std::string document_type;
  std::string status;
  std::optional<std::string> due_date;     // YYYY-MM-DD
  std::optional<std::string> valid_until;  // YYYY-MM-DD (estimates)
  int64_t paid_pesewas = 0;
  int64_t balance_pesewas = 0;
};

// The status a document should have on `today` (YYYY-MM-DD):
// - a sale invoice or purchase bill that is "Sent" or "PartiallyPaid" with a balance above 0 and
//   a due date before today becomes "Overdue"; an "Overdue" one whose due date no longer has
//   passed (or that has none) returns to "PartiallyPaid" or "Sent" by what was paid;
// - an estimate in "Draft" or "Sent" with a valid-until date before today becomes "Expired".
// Every other document keeps its status.
std::string DueStatus(const DueFacts& facts, std::string_view today);

}  // namespace lumeno::domain
