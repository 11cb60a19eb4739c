#pragma once

// The document kind ("invoice" records: sale invoices, estimates, orders, bills, notes, with their
// lines).
//
// In sync (DocumentRules): a pushed document must add up (documents/document_figures.h); the
// activity log names it by its type ("SaleInvoice"); and it is stored as the service keeps it: what
// only the service holds stays (a device has no valid-until date, rejection reason or time of
// voiding), the status is the one the change may ask for (domain/change_rules.h), its payments
// decide what was paid and its fulfilments what was fulfilled, time decides "Overdue" and "Expired"
// (documents/document_status.h), its number is its own in its series and moves the series past it.
// A void document is final: a change that differs from it at all is refused.
//
// On the entity endpoints (DocumentRecords): a document is built from the editor's save request
// with the service's own figures (documents/document_drafts.h), numbered in the transaction that
// stores it, and answered with its party's name, email and phone and its payments. Thread-safe.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "documents/document_drafts.h"
#include "records/kind_behaviour.h"
#include "storage/record_store.h"
#include "sync/kind_rules.h"
#include "sync/sync_service.h"

namespace lumeno::documents {

class DocumentRules : public sync::KindRules {
 public:
  std::string_view entity_type() const override { return "invoice"; }
  Status CheckPushed(const nlohmann::json& record) const override;
  std::string ActivityName(const nlohmann::json& record) const override;
  Status Upsert(sync::ChangeContext& context, storage::SyncTransaction& tx, const std::string& id,
                nlohmann::json record, const std::optional<storage::SyncRecord>& existing,
                const domain::PermissionSet& rights, const std::string& at) const override;
};

class DocumentRecords : public records::KindBehaviour, public records::KindWrites {
 public:
  DocumentRecords(DocumentDrafts& drafts, storage::RecordStore& records, sync::SyncService& sync)
      : drafts_(drafts), records_(records), sync_(sync) {}

  std::string_view entity_type() const override { return "invoice"; }
  std::string_view noun() const override { return "Invoice"; }
  const records::KindWrites* writes() const override { return this; }
  Status AddDetails(const domain::Actor& actor, nlohmann::json& doc) const override;

  StatusOr<std::string> Create(const domain::Actor& actor,
                               const nlohmann::json& body) const override;
  Status Update(const domain::Actor& actor, const nlohmann::json& existing,
                const nlohmann::json& body) const override;

 private:
  DocumentDrafts& drafts_;
  storage::RecordStore& records_;
  sync::SyncService& sync_;
};

}  // namespace lumeno::documents
