#pragma once

// Storage by role: synchronised records and the change log (sql_store_sync.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/records.h"
#include "domain/recurring_records.h"

namespace lumeno::storage {

// One synchronised record (party, item, account, expense category, document with its lines,
// expense, payment): its camel-case JSON as the client reads it. `document_id` and
// `amount_pesewas` are kept beside the JSON for payments, so a document's paid amount can be
// summed.
struct SyncRecord {
  std::string entity_type;
  std::string id;
  std::string company_id;
  std::string payload;  // JSON object text
  bool is_deleted = false;
  std::optional<std::string> document_id;
  std::optional<int64_t> amount_pesewas;
};

// A record named by its type and id (the primary key of synchronised records).
struct RecordKey {
  std::string entity_type;
  std::string id;
};

// A document's payments on the service: whether it ever had one (live or deleted), and the sum of
// the live ones.
struct PaymentTotal {
  bool any = false;
  int64_t paid_pesewas = 0;
};

// One row of an item's stock ledger. `quantity` is signed: negative for a removal.
struct StockMovement {
  std::string id;
  std::string company_id;
  std::string item_id;
  std::string movement_type;
  int64_t quantity = 0;
  std::optional<std::string> notes;
  std::optional<std::string> created_by_user_id;
  TimePoint created_at;
};

// One collection or delivery recorded against a document. `payload` is its JSON object text:
// `fulfillmentDate`, `collectedBy`, `referenceNumber`, `notes` and `lineItems` (`id`,
// `invoiceLineItemId`, `description`, `quantityFulfilled`).
struct FulfillmentRow {
  std::string id;
  std::string company_id;
  std::string document_id;
  std::string payload;
  std::optional<std::string> created_by_user_id;
  TimePoint created_at;
};

// The reads and writes of one synchronised change, all inside one transaction. Methods throw on
// a storage failure; RunSyncTransaction turns that into a Status and rolls back.
class SyncTransaction {
 public:
  virtual ~SyncTransaction() = default;
  // The record of that type and id, in whichever company holds it.
  virtual std::optional<SyncRecord> Find(const std::string& entity_type, const std::string& id) = 0;
  virtual PaymentTotal PaymentsOf(const std::string& company_id,
                                  const std::string& document_id) = 0;
  // Inserts or replaces the record and appends `operation` for it to its company's change log;
  // returns the version given to the change.
  virtual int64_t Write(const SyncRecord& record, const std::string& operation,
                        const std::string& device_id, TimePoint at) = 0;
  virtual void RecordActivity(const domain::ActivityEntry& entry) = 0;
  // The sum of the item's stock ledger, and appending one row to it.
  virtual int64_t StockAdjustmentsOf(const std::string& company_id, const std::string& item_id) = 0;
  virtual void AddStockMovement(const StockMovement& movement) = 0;
  // The records of the document's live payments.
  virtual std::vector<std::string> LivePaymentsOf(const std::string& company_id,
                                                  const std::string& document_id) = 0;
  // The next number of the company's series for the type ("INV-0001"), advancing it inside this
  // transaction (so a refused change gives it back); throws when the company has no such series.
  virtual std::string TakeDocumentNumber(const std::string& company_id,
                                         const std::string& document_type) = 0;
  // Gives `number` of the company's series for `document_type` to the document `record_id` for
  // good (a unique key backs it); false when another document of the series already has it.
  virtual bool ClaimDocumentNumber(const std::string& company_id, const std::string& document_type,
                                   const std::string& number, const std::string& record_id) = 0;
  // Moves the series of that type and prefix to at least `next`, so the service never issues a
  // number a device already used.
  virtual void AdvanceDocumentNumber(const std::string& company_id,
                                     const std::string& document_type, const std::string& prefix,
                                     int64_t next) = 0;
  // Advances the recurring invoice past `claim.run_date` and records the month as issued, unless
  // the template changed since it was read (another process issued it, or it was edited, paused
  // or deleted) or the month was issued already: then false, and nothing is written.
  virtual bool ClaimRecurringRun(const domain::RecurringRunClaim& claim) = 0;
  // Marks the online transaction with that reference "Success" with the payment it recorded,
  // unless it succeeded already (then false: its payment is recorded and must not be again).
  virtual bool SettleOnlineTransaction(const std::string& reference, const std::string& payment_id,
                                       TimePoint at) = 0;
  // Holds the company's change-log counter until commit, so that what this transaction reads
  // before it writes cannot be changed by another transaction of the company meanwhile.
  virtual void LockCompany(const std::string& company_id) = 0;
  // A document's fulfilments in the order they were recorded; adding one; removing one (false
  // when the document has no fulfilment of that id).
  virtual std::vector<FulfillmentRow> FulfillmentsOf(const std::string& company_id,
                                                     const std::string& document_id) = 0;
  virtual void AddFulfillment(const FulfillmentRow& row) = 0;
  virtual bool RemoveFulfillment(const std::string& company_id, const std::string& document_id,
                                 const std::string& id) = 0;
};

struct SyncLogEntry {
  int64_t version = 0;
  std::string entity_type;
  std::string entity_id;
  std::string operation;
  std::optional<std::string> payload;  // the current record; none for a delete
};

struct SyncLogPage {
  std::vector<SyncLogEntry> changes;
  int64_t current_version = 0;
  bool has_more = false;
};

class SyncStore {
 public:
  virtual ~SyncStore() = default;

  // Synchronised records and the change log (sql_store_sync.cc). `fn` runs in one write
  // transaction; it commits when `fn` returns OK and rolls back otherwise (its status returned).
  virtual Status RunSyncTransaction(const std::function<Status(SyncTransaction&)>& fn) = 0;
  // Runs the changes of one pushed batch of the company in one write transaction that takes the
  // company's version counter first. Each change runs in its own savepoint: a change that returns
  // a refusal (or meets a record of another company while writing) rolls back its savepoint only
  // and that status is its entry of the answer; the others commit together. A storage failure
  // rolls back the whole batch and is returned instead. The records of `read_ahead` are read
  // together before the first change, and `Find` answers from them (as the batch changes them).
  virtual StatusOr<std::vector<Status>> RunSyncBatch(
      const std::string& company_id,
      const std::vector<std::function<Status(SyncTransaction&)>>& changes,
      const std::vector<RecordKey>& read_ahead = {}) = 0;
  // The company's changes with since < version, oldest first, at most `limit`.
  virtual StatusOr<SyncLogPage> PullSyncLog(const std::string& company_id, int64_t since,
                                            int64_t limit) = 0;
  // The company's log entries of the records named, each as a pull answers it now; a record the
  // company does not hold (no entry, or another company's id) is left out.
  virtual StatusOr<std::vector<SyncLogEntry>> FindSyncLogEntries(
      const std::string& company_id, const std::vector<RecordKey>& keys) = 0;
};

}  // namespace lumeno::storage
