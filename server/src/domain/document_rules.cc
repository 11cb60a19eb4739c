/*
 * Decides what may be done with a sales or purchase document from its type and status text, and
 * turns document numbers into text and back. The functions keep no state and build on each other:
 * CheckAction passes the payment case to CheckPaymentTarget, which asks TakesPayments, and both
 * conversion checks rely on IsTerminal. A refusal comes back as a kConflict status whose message
 * gives the reason. DueStatus stands apart: it derives a status from dates and balances and only
 * returns it, so saving a change is up to the caller.
 */
#include "domain/document_rules.h"

#include <algorithm>
#include <cctype>

namespace lumeno::domain {
namespace {

Status Refused(std::string message) { return {ErrorCode::kConflict, std::move(message)}; }

bool IsDigits(std::string_view text) {
  // std::all_of is true for an empty range, hence the separate test for empty text. The cast
  // matters because std::isdigit is undefined for negative char values.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

}  // namespace

std::string FormatDocumentNumber(std::string_view prefix, int64_t counter) {
  std::string digits = std::to_string(counter);
  // Padding only ever adds digits: 7 becomes "0007", while 12345 keeps its five, so numbering
  // carries on past 9999.
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return std::string(prefix) + "-" + digits;
}

std::optional<ParsedNumber> ParseDocumentNumber(std::string_view number) {
  // Splits at the last hyphen. The prefix may hold only letters and digits, so "INV-2024-0001" is
  // refused further down instead of being read with the prefix "INV-2024".
  const auto hyphen = number.rfind('-');
  if (hyphen == std::string_view::npos || hyphen == 0) return std::nullopt;
  const std::string_view prefix = number.substr(0, hyphen);
  const std::string_view digits = number.substr(hyphen + 1);
  // Fifteen digits fit easily in int64_t, so std::stoll cannot throw for range, and IsDigits has
  // already ruled out signs, spaces and empty text.
  if (!IsDigits(digits) || digits.size() > 15) return std::nullopt;
  if (!std::all_of(prefix.begin(), prefix.end(),
                   [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
    return std::nullopt;
  }
  return ParsedNumber{std::string(prefix), std::stoll(std::string(digits))};
}

bool IsDocumentType(std::string_view type) {
  static constexpr std::string_view kTypes[] = {"SaleInvoice",     "Estimate",   "SaleOrder",
                                                "DeliveryChallan", "CreditNote", "PurchaseBill",
                                                "PurchaseOrder",   "DebitNote"};
  return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

bool TakesPayments(std::string_view type) {
  // Works by exclusion, so text that is no document type at all also gives true; IsDocumentType is
  // the check for that.
  return type != "Estimate" && type != "SaleOrder" && type != "PurchaseOrder" &&
         type != "DeliveryChallan";
}

bool IsTerminal(std::string_view status) {
  return status == "Void" || status == "Converted" || status == "Rejected";
}

Status CheckAction(std::string_view type, std::string_view status, DocumentAction action) {
  switch (action) {
    case DocumentAction::kSend:
      if (status != "Draft") return Refused("Only a draft can be marked as sent");
      return Status::Ok();
    case DocumentAction::kAccept:
    case DocumentAction::kReject:
      if (type != "Estimate") return Refused("Only an estimate can be accepted or rejected");
      if (status != "Sent") return Refused("Only a sent estimate can be accepted or rejected");
      return Status::Ok();
    case DocumentAction::kVoid:
      if (status == "Void") return Refused("This document is already void");
      return Status::Ok();
    case DocumentAction::kConvert:
      if (type != "Estimate" && type != "SaleOrder" && type != "PurchaseOrder") {
        return Refused("A " + std::string(type) + " cannot be converted");
      }
      if (IsTerminal(status)) {
        return Refused("A " + std::string(status) + " document cannot be converted");
      }
      return Status::Ok();
    case DocumentAction::kRecordPayment:
      // The shared check runs first, so a void document gets the void message; only the "Paid"
      // test is added here.
      LUMENO_RETURN_IF_ERROR(CheckPaymentTarget(type, status));
      if (status == "Paid") return Refused("Payments cannot be recorded for a paid document");
      return Status::Ok();
    case DocumentAction::kCreditNote:
    case DocumentAction::kDebitNote: {
      // Both notes follow one rule and differ only in the source type and the wording.
      const bool credit = action == DocumentAction::kCreditNote;
      if (type != (credit ? "SaleInvoice" : "PurchaseBill")) {
        return Refused(credit ? "A credit note is made from a sale invoice"
                              : "A debit note is made from a purchase bill");
      }
      if (status == "Void" || status == "Draft") {
        return Refused(std::string(credit ? "A credit" : "A debit") +
                       " note cannot be made from a draft or void document");
      }
      return Status::Ok();
    }
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return Refused("This action is not available");
}

Status CheckPaymentTarget(std::string_view type, std::string_view status) {
  if (!TakesPayments(type)) return Refused("Payments cannot be recorded for this document");
  if (status == "Void") return Refused("Payments cannot be recorded for a void document");
  return Status::Ok();
}

Status CheckConversion(std::string_view type, std::string_view status, std::string_view target) {
  struct Path {
    std::string_view from, to;
  };
  static constexpr Path kPaths[] = {
      {"Estimate", "SaleInvoice"},        {"Estimate", "SaleOrder"},
      {"SaleOrder", "SaleInvoice"},       {"SaleOrder", "DeliveryChallan"},
      {"SaleInvoice", "DeliveryChallan"}, {"PurchaseOrder", "PurchaseBill"},
  };
  // A pair counts in one direction only: "Estimate" to "SaleOrder" is found, "SaleOrder" to
  // "Estimate" is not.
  const bool known = std::any_of(std::begin(kPaths), std::end(kPaths),
                                 [&](const Path& p) { return p.from == type && p.to == target; });
  if (!known) {
    return Refused("A " + std::string(type) + " cannot be converted to " + std::string(target));
  }
  if (IsTerminal(status))
    return Refused("A " + std::string(status) + " document cannot be converted");
  return Status::Ok();
}

bool ConversionReplacesSource(std::string_view target) { return target != "DeliveryChallan"; }

std::string DueStatus(const DueFacts& f, std::string_view today) {
  const auto passed = [&](const std::optional<std::string>& date) {
    // Year-first dates of fixed width sort as text in calendar order. The comparison is strict, so
    // a document due today has not passed yet; a missing or empty date never passes.
    return date && !date->empty() && *date < today;
  };
  if (f.document_type == "SaleInvoice" || f.document_type == "PurchaseBill") {
    if ((f.status == "Sent" || f.status == "PartiallyPaid") && f.balance_pesewas > 0 &&
        passed(f.due_date)) {
      return "Overdue";
    }
    // Undoes "Overdue" once its cause is gone, for example after the due date was moved. With 300
    // paid and 700 left it returns to "PartiallyPaid"; with nothing left and something paid it
    // becomes "Paid".
    if (f.status == "Overdue" && (!passed(f.due_date) || f.balance_pesewas == 0)) {
      if (f.balance_pesewas == 0 && f.paid_pesewas > 0) return "Paid";
      return f.paid_pesewas > 0 ? "PartiallyPaid" : "Sent";
    }
    return f.status;
  }
  if (f.document_type == "Estimate" && (f.status == "Draft" || f.status == "Sent") &&
      passed(f.valid_until)) {
    return "Expired";
  }
  return f.status;
}

}  // namespace lumeno::domain
