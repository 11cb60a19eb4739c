#pragma once

// Storage by role: what documents keep beside their records: fulfilments
// (sql_store_fulfillments.cc), and the documents whose status time decides
// (sql_store_documents.cc). The one SQL store implements every role (storage/store.h has the rules
// all its methods keep).

#include <optional>
#include <string>
#include <vector>

#include "common/status.h"
#include "storage/sync_store.h"

namespace lumeno::storage {

// A document whose time-decided status may need a change (DocumentStore::ListDueDocuments).
struct DueDocument {
  std::string company_id;
  std::string id;
};

class DocumentStore {
 public:
  virtual ~DocumentStore() = default;

  // A document's fulfilments in the order they were recorded (sql_store_fulfillments.cc).
  virtual StatusOr<std::vector<FulfillmentRow>> ListFulfillments(
      const std::string& company_id, const std::string& document_id) = 0;
  // Live documents whose status time changes on `today` (YYYY-MM-DD): sale invoices and purchase
  // bills that are "Sent" or "PartiallyPaid" with a due date before today, and estimates in
  // "Draft" or "Sent" with a valid-until date before today. All companies when none is given.
  virtual StatusOr<std::vector<DueDocument>> ListDueDocuments(
      const std::optional<std::string>& company_id, const std::string& today) = 0;
};

}  // namespace lumeno::storage
