#pragma once

// The entity endpoints' side of the synchronised records (parties, items, documents with their
// lines, payments, accounts): paged lists with filters and searches, reads, creates, updates and
// deletes. Every change goes through sync::SyncService::Apply, so a record written here is checked,
// stored and logged exactly as a pushed one, and devices pull it like any other change. Answers
// are the stored records without null fields (the shape the client's local path gives), plus what
// only the service knows (records/kind_behaviour.h). Thread-safe.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "companies/company_service.h"
#include "documents/document_save.h"
#include "records/kind_behaviour.h"
#include "storage/store.h"
#include "sync/record_kinds.h"
#include "sync/sync_service.h"

namespace lumeno::records {

struct ListRequest {
  int64_t page = 1;
  int64_t page_size = 20;
  std::map<std::string, std::string> params;  // filter parameters and "search", given ones only
};

struct RecordList {
  std::vector<nlohmann::json> records;
  int64_t page = 1;
  int64_t page_size = 20;
  int64_t total_count = 0;
};

class RecordService {
 public:
  static constexpr int64_t kMaxPageSize = 10000;

  // `behaviours`: what each kind adds to its records (at most one per kind; a kind without one
  // is read and written as its fields alone).
  RecordService(storage::RecordStore& store, storage::CompanyStore& company_store,
                storage::TaxRateStore& tax_rate_store, sync::SyncService& sync, const Clock& clock,
                const std::vector<const KindBehaviour*>& behaviours);

  StatusOr<RecordList> List(const domain::Actor& actor, const sync::RecordKind& kind,
                            const ListRequest& request);
  StatusOr<nlohmann::json> Get(const domain::Actor& actor, const sync::RecordKind& kind,
                               const std::string& id);
  StatusOr<nlohmann::json> Create(const domain::Actor& actor, const sync::RecordKind& kind,
                                  const nlohmann::json& body);
  StatusOr<nlohmann::json> Update(const domain::Actor& actor, const sync::RecordKind& kind,
                                  const std::string& id, const nlohmann::json& body);
  Status Delete(const domain::Actor& actor, const sync::RecordKind& kind, const std::string& id);
  // A payment against a document (POST /invoices/:id/payments); the document's paid figures and
  // status follow. A foreign document's payment carries its rate and realised gain or loss.
  StatusOr<nlohmann::json> RecordPayment(const domain::Actor& actor, const std::string& document_id,
                                         const nlohmann::json& body);

  // The live record, or NOT_FOUND.
  StatusOr<nlohmann::json> Live(const domain::Actor& actor, const std::string& entity_type,
                                const std::string& id);
  // The record as the endpoints answer it (a document with its party, lines and payments).
  StatusOr<nlohmann::json> Answer(const domain::Actor& actor, const std::string& entity_type,
                                  const std::string& id);
  // The document a save request makes with the company's scheme, price mode and rates (a new id
  // when `existing` is null), not yet stored and still without its number.
  StatusOr<nlohmann::json> BuildDocument(const domain::Actor& actor, const nlohmann::json& body,
                                         const nlohmann::json* existing);
  // The company's scheme, price mode and rates in force, with the time now: what a document's
  // figures are computed with.
  StatusOr<documents::SaveContext> DocumentContext(const domain::Actor& actor);
  // The change that stores a new document, taking its number in the same transaction.
  static sync::SyncService::LocalChange NewDocument(const domain::Actor& actor, nlohmann::json doc);

 private:
  StatusOr<nlohmann::json> SaveDocument(const domain::Actor& actor, const nlohmann::json& body,
                                        const nlohmann::json* existing);
  // The kind's behaviour, or the plain one.
  const KindBehaviour& BehaviourOf(std::string_view entity_type) const;

  storage::RecordStore& store_;
  storage::CompanyStore& company_store_;
  storage::TaxRateStore& tax_rate_store_;
  sync::SyncService& sync_;
  const Clock& clock_;
  std::map<std::string, const KindBehaviour*, std::less<>> behaviours_;
};

}  // namespace lumeno::records
