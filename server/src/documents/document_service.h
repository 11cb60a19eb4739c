#pragma once

// The actions on sales and purchase documents that only the service performs: marking as sent,
// accepting and rejecting estimates, voiding, converting to another type, credit notes from sale
// invoices and debit notes from purchase bills, and peeking at the next number. Each action is
// checked against the document's type and status (domain/document_rules.h; a refusal is a
// CONFLICT and changes nothing) and stored through SyncService, so it is in the change log and
// devices pull it. A new document is built from its source's lines with the company's scheme,
// price mode and rates, numbered in the transaction that stores it, starts as "Draft" and keeps
// its source in `convertedFromId`; a conversion that replaces its source marks the source
// "Converted" in the same transaction. Thread-safe.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "common/clock.h"
#include "common/status.h"
#include "documents/document_drafts.h"
#include "domain/actor.h"
#include "domain/document_rules.h"
#include "records/record_service.h"
#include "storage/company_store.h"
#include "sync/sync_service.h"

namespace lumeno::documents {

// The dates an estimate converted to an invoice takes, as given (null: today's date, and no due
// date); checked with the new document like any of its fields.
struct ConversionDates {
  nlohmann::json invoice_date;
  nlohmann::json due_date;
};

class DocumentService {
 public:
  DocumentService(storage::CompanyStore& store, records::RecordService& records,
                  DocumentDrafts& drafts, sync::SyncService& sync, const Clock& clock)
      : store_(store), records_(records), drafts_(drafts), sync_(sync), clock_(clock) {}

  // {"nextNumber": "INV-0007"} without taking it.
  StatusOr<nlohmann::json> NextNumber(const domain::Actor& actor, const std::string& document_type);

  // The changed document: "Sent", "Accepted", "Rejected" (with the reason, when given) or "Void".
  StatusOr<nlohmann::json> Send(const domain::Actor& actor, const std::string& id);
  StatusOr<nlohmann::json> Accept(const domain::Actor& actor, const std::string& id);
  StatusOr<nlohmann::json> Reject(const domain::Actor& actor, const std::string& id,
                                  const std::optional<std::string>& reason);
  StatusOr<nlohmann::json> Void(const domain::Actor& actor, const std::string& id);

  // The new document. Convert makes a sale invoice of an estimate (with the dates given);
  // ConvertTo makes a document of `target_type` (a known document type).
  StatusOr<nlohmann::json> Convert(const domain::Actor& actor, const std::string& id,
                                   const ConversionDates& dates);
  StatusOr<nlohmann::json> ConvertTo(const domain::Actor& actor, const std::string& id,
                                     const std::string& target_type);
  StatusOr<nlohmann::json> CreditNote(const domain::Actor& actor, const std::string& id);
  StatusOr<nlohmann::json> DebitNote(const domain::Actor& actor, const std::string& id);

 private:
  StatusOr<nlohmann::json> Source(const domain::Actor& actor, const std::string& id);
  StatusOr<nlohmann::json> SetStatus(const domain::Actor& actor, const std::string& id,
                                     domain::DocumentAction action, const std::string& status,
                                     const nlohmann::json& extra = nlohmann::json::object());
  StatusOr<nlohmann::json> Make(const domain::Actor& actor, const nlohmann::json& source,
                                const std::string& target, const ConversionDates& dates,
                                bool replaces_source);
  StatusOr<nlohmann::json> Note(const domain::Actor& actor, const std::string& id,
                                domain::DocumentAction action, const std::string& target);

  storage::CompanyStore& store_;
  records::RecordService& records_;
  DocumentDrafts& drafts_;
  sync::SyncService& sync_;
  const Clock& clock_;
};

}  // namespace lumeno::documents
