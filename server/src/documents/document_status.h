#pragma once

// What the service keeps of a stored document whatever a device sends: its paid amounts and
// balances follow the live payments the service holds for it, and its status what those payments
// and time decide ("Paid", "PartiallyPaid", "Overdue", "Expired"; domain/document_rules.h). Every
// write of a document or of one of its payments applies these, and the due sweep
// (documents/due_sweep.h) applies the time-decided part as days pass.

#include <nlohmann/json.hpp>
#include <string>

#include "storage/sync_store.h"
#include "sync/kind_rules.h"

namespace lumeno::documents {

// What a document's live payments add up to.
struct Paid {
  bool any = false;
  int64_t pesewas = 0;
  int64_t foreign_minor_units = 0;
};

Paid PaidOf(storage::SyncTransaction& tx, const std::string& company_id,
            const std::string& document_id);

// Sets the document's paid amounts, balances and status from what its payments add up to. A
// foreign document is settled by its foreign balance (domain::Settle).
void ApplyPaid(nlohmann::json& doc, const Paid& paid);

// Sets the status that time decides on `today` (YYYY-MM-DD).
void ApplyDueStatus(nlohmann::json& doc, const std::string& today);

// Brings the company's live document `document_id` in line with its payments and the day,
// logging it when that changes it (a payment of it was recorded or deleted).
void ReconcileDocument(sync::ChangeContext& context, storage::SyncTransaction& tx,
                       const std::string& document_id);

// The note a document voided in a push leaves for its payments later in the same push
// (sync::ChangeContext::Note): the void's time on the device.
std::string VoidedNoteKey(const std::string& document_id);

}  // namespace lumeno::documents
