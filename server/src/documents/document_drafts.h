#pragma once

// Documents the service makes (a save through the entity endpoints, a conversion or note, a
// recurring invoice's month): the whole record built from a save request with the company's
// scheme, price mode and rates in force (documents/document_save.h computes the figures), and the
// change that stores a new one, taking its number in the same transaction. Thread-safe.

#include <nlohmann/json.hpp>
#include <string>

#include "common/clock.h"
#include "common/status.h"
#include "documents/document_save.h"
#include "domain/actor.h"
#include "storage/company_store.h"
#include "storage/record_store.h"
#include "storage/tax_rate_store.h"
#include "sync/sync_service.h"

namespace lumeno::documents {

class DocumentDrafts {
 public:
  DocumentDrafts(storage::RecordStore& records, storage::CompanyStore& companies,
                 storage::TaxRateStore& tax_rates, const Clock& clock)
      : records_(records), companies_(companies), tax_rates_(tax_rates), clock_(clock) {}

  // The document a save request makes (a new id when `existing` is null), not yet stored and
  // still without its number. Its party must be a live party of the company.
  StatusOr<nlohmann::json> Build(const domain::Actor& actor, const nlohmann::json& body,
                                 const nlohmann::json* existing);
  // The company's scheme, price mode and rates in force, with the time now: what a document's
  // figures are computed with.
  StatusOr<SaveContext> Context(const domain::Actor& actor);
  // The change that stores a new document, taking its number in the same transaction.
  static sync::SyncService::LocalChange NewDocument(const domain::Actor& actor, nlohmann::json doc);

 private:
  storage::RecordStore& records_;
  storage::CompanyStore& companies_;
  storage::TaxRateStore& tax_rates_;
  const Clock& clock_;
};

}  // namespace lumeno::documents
