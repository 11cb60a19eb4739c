/*
 * Lists the documents due by today, then re-reads each in a transaction of its own and writes it
 * back if the date changes its status, so an error ends the run but keeps the documents already
 * done.
 */
#include "documents/due_sweep.h"

#include <nlohmann/json.hpp>

#include "documents/document_status.h"

namespace lumeno::documents {

using nlohmann::json;

Status DueSweep::Run() {
  const TimePoint now = clock_.Now();
  const std::string today = FormatInstant(now).substr(0, 10);
  auto due = documents_.ListDueDocuments(std::nullopt, today);
  if (!due.ok()) return due.status();
  for (const auto& d : *due) {
    LUMENO_RETURN_IF_ERROR(sync_.RunSyncTransaction([&](storage::SyncTransaction& tx) {
      tx.LockCompany(d.company_id);  // the document read here is the one written back
      auto doc = tx.Find("invoice", d.id);
      // The list was read before the lock, so the document may have been deleted since.
      if (!doc || doc->is_deleted || doc->company_id != d.company_id) return Status::Ok();
      json record = json::parse(doc->payload);
      ApplyDueStatus(record, today);
      std::string payload = record.dump();
      if (payload == doc->payload) return Status::Ok();
      doc->payload = std::move(payload);
      tx.Write(*doc, "update", "", now);
      return Status::Ok();
    }));
  }
  return Status::Ok();
}

}  // namespace lumeno::documents
