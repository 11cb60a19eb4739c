#pragma once

// The sweep of the statuses time decides ("Overdue", "Expired"; documents/document_status.h):
// every write of a document applies the rule already, so only the passing of a day can leave a
// status behind. Run writes it to every company's documents whose date has passed, each in the
// change log so devices pull it; the scheduler runs it at start-up, at the start of each day and
// periodically. Reading a document never writes. Thread-safe.

#include "common/clock.h"
#include "common/status.h"
#include "storage/document_store.h"
#include "storage/sync_store.h"

namespace lumeno::documents {

class DueSweep {
 public:
  DueSweep(storage::DocumentStore& documents, storage::SyncStore& sync, const Clock& clock)
      : documents_(documents), sync_(sync), clock_(clock) {}

  Status Run();

 private:
  storage::DocumentStore& documents_;
  storage::SyncStore& sync_;
  const Clock& clock_;
};

}  // namespace lumeno::documents
