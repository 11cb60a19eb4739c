// SqlStore: the synchronised records and the per-company change log.
//
// Design of the change log
// ------------------------
// Records. Every synchronised record (party, item, account, expense category, document with its
// lines, expense, payment) is one row of `sync_records`, keyed by (entity type, id) across all
// companies, so an id can belong to one company only. The row holds the record's camel-case JSON
// exactly as a client pulls it (the sync layer checked and completed it), a deleted mark (records
// are never removed: a delete keeps a tombstone so a late replay cannot bring the record back),
// and, for payments, the document id and amount beside the JSON so a document's paid amount is a
// single indexed SUM.
//
// Versions. Each company has one counter in `sync_versions`. Every change to a record takes the
// next value with an INSERT ... ON CONFLICT DO UPDATE ... RETURNING inside the same transaction
// as the change, and writes (version, entity type, id, operation, device) to `sync_changes`.
// Taking the counter locks the company's counter row (PostgreSQL) or the database (SQLite's
// BEGIN IMMEDIATE) until commit, so changes of one company commit in version order: a reader that
// sees version n has already been able to see every version below n. A cursor therefore never
// skips a change that commits later.
//
// One entry per record. A change replaces its record's entry (a unique key on company, type and
// id; the entry takes the new version), so the log holds only the latest change of each record. A
// pull needs nothing more: it answers with the record as it is now, never as it was. The log stays
// as large as the number of records, and a first download of a company reads each record once.
//
// Push batches. A device's batch runs in one transaction (one commit for the whole batch) that
// takes the company's counter row first, so two batches of one company queue up behind each other
// instead of locking records in opposite orders. Each change runs inside a savepoint: a refused
// change rolls back to it and leaves nothing behind, neither its record nor its log entry. A
// change made on the service itself (SyncService::ApplyAll) takes the counter row first too: it
// reads before it writes (a document's paid figures are summed from its payments), and on
// PostgreSQL a batch committing between those reads and its write would otherwise be overwritten.
//
// Pull. The current version is read first, then the entries with since < version <= current, in
// version order, each joined with its record (no payload for a delete). Reading the bound first
// keeps `currentVersion` from running ahead of the entries the page could see. The page asks
// for one row more than it returns to know whether more wait.

#include <algorithm>
#include <map>
#include <utility>

#include "storage/sql_store_internal.h"
#include "storage/sync_queries.h"

namespace lumeno::storage {
namespace q = queries;

namespace {

// Ends a sync transaction early with the caller's refusal; not a storage failure.
struct Refused {
  Status status;
};

class SqlSyncTransaction : public SyncTransaction {
 public:
  SqlSyncTransaction(SqlConnection& c, bool postgres) : c_(c), postgres_(postgres) {}

  std::optional<SyncRecord> Find(const std::string& entity_type, const std::string& id) override {
    if (auto known = known_.find({entity_type, id}); known != known_.end()) return known->second;
    auto rows = c_.Query(q::kFindSyncRecord, {entity_type, id});
    if (rows.empty()) return std::nullopt;
    return FromRow(rows.front());
  }

  // Reads the records of a batch with one statement per type (a round trip per change fewer on
  // PostgreSQL). From then on `Find` answers for them from memory, kept current by `Write`.
  void ReadAhead(const std::vector<RecordKey>& keys) {
    std::map<std::string, std::vector<std::string>> ids_of;
    for (const auto& key : keys) {
      if (known_.emplace(Key{key.entity_type, key.id}, std::nullopt).second) {
        ids_of[key.entity_type].push_back(key.id);
      }
    }
    constexpr std::size_t kIdsPerRead = 50;  // keeps the statements' texts few and short
    for (const auto& [type, ids] : ids_of) {
      for (std::size_t first = 0; first < ids.size(); first += kIdsPerRead) {
        std::string sql = std::string(q::kFindSyncRecords) + "(";
        SqlParams params{type};
        for (std::size_t i = first; i < std::min(ids.size(), first + kIdsPerRead); ++i) {
          sql += (i == first ? "$" : ", $") + std::to_string(params.size() + 1);
          params.emplace_back(ids[i]);
        }
        sql += ")";
        for (const auto& row : c_.Query(sql.c_str(), params)) {
          known_[{row.Text(0), row.Text(1)}] = FromRow(row);
        }
      }
    }
  }
  // A change's writes to the records read ahead are undone with its savepoint.
  void KeepChange() { undo_.clear(); }
  void UndoChange() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
      if (it->second) {
        known_[it->first] = *it->second;
      } else {
        known_.erase(it->first);
      }
    }
    undo_.clear();
  }

  PaymentTotal PaymentsOf(const std::string& company_id, const std::string& document_id) override {
    auto rows = c_.Query(q::kPaymentsOfDocument, {company_id, document_id});
    if (rows.empty()) return {};
    return {rows.front().Int(0) > 0, rows.front().Int(1)};
  }

  int64_t Write(const SyncRecord& r, const std::string& operation, const std::string& device_id,
                TimePoint at) override {
    Remember(r);
    const SqlValue amount = r.amount_pesewas ? SqlValue(*r.amount_pesewas) : Null();
    const SqlValue device = device_id.empty() ? Null() : SqlValue(device_id);
    if (postgres_) {
      const auto rows = c_.Query(q::kWriteSyncRecordPostgres,
                                 {r.entity_type, r.id, r.company_id, r.payload, Flag(r.is_deleted),
                                  Opt(r.document_id), amount, Ms(at), operation, device});
      if (rows.front().Int(1) != 1) {
        throw Refused{Status(ErrorCode::kConflict, "This record belongs to another company")};
      }
      return rows.front().Int(0);
    }
    if (c_.Execute(q::kUpsertSyncRecord,
                   {r.entity_type, r.id, r.company_id, r.payload, Flag(r.is_deleted),
                    Opt(r.document_id), amount, Ms(at)}) != 1) {
      // The id is held by another company: the caller checks this first, so this is a race.
      throw Refused{Status(ErrorCode::kConflict, "This record belongs to another company")};
    }
    const auto rows = c_.Query(q::kNextSyncVersion, {r.company_id});
    const int64_t version = rows.front().Int(0);
    c_.Execute(q::kUpsertSyncChange,
               {r.company_id, version, r.entity_type, r.id, operation, device, Ms(at)});
    return version;
  }

  // Activity entries wait for the end of the transaction and go in as a few multi-row inserts: one
  // round trip per pushed change fewer on PostgreSQL. A change that is undone drops its own.
  void RecordActivity(const domain::ActivityEntry& entry) override { activity_.push_back(entry); }
  std::size_t ActivityMark() const { return activity_.size(); }
  void DropActivitySince(std::size_t mark) { activity_.resize(mark); }
  void FlushActivity() {
    constexpr std::size_t kRowsPerInsert = 50;
    for (std::size_t first = 0; first < activity_.size(); first += kRowsPerInsert) {
      const std::size_t end = std::min(activity_.size(), first + kRowsPerInsert);
      std::string sql =
          "INSERT INTO activity_log (id, company_id, user_id, action, details, "
          "created_at) VALUES ";
      SqlParams params;
      for (std::size_t i = first; i < end; ++i) {
        const auto& a = activity_[i];
        const std::size_t n = params.size();
        sql += (i == first ? "(" : ", (");
        for (std::size_t k = 1; k <= 6; ++k) {
          sql += "$" + std::to_string(n + k) + (k < 6 ? ", " : ")");
        }
        params.insert(params.end(), {a.id, a.company_id, Opt(a.user_id), a.action, Opt(a.details),
                                     Ms(a.created_at)});
      }
      c_.Execute(sql.c_str(), params);
    }
    activity_.clear();
  }

  int64_t StockAdjustmentsOf(const std::string& company_id, const std::string& item_id) override {
    return SumStockMovements(c_, company_id, item_id);
  }

  void AddStockMovement(const StockMovement& movement) override {
    InsertStockMovement(c_, movement);
  }

  std::vector<std::string> LivePaymentsOf(const std::string& company_id,
                                          const std::string& document_id) override {
    return LivePaymentsIn(c_, company_id, document_id);
  }

  std::string TakeDocumentNumber(const std::string& company_id,
                                 const std::string& document_type) override {
    return TakeNumberIn(c_, company_id, document_type);
  }

  bool ClaimDocumentNumber(const std::string& company_id, const std::string& document_type,
                           const std::string& number, const std::string& record_id) override {
    return ClaimNumberIn(c_, company_id, document_type, number, record_id);
  }

  void AdvanceDocumentNumber(const std::string& company_id, const std::string& document_type,
                             const std::string& prefix, int64_t next) override {
    AdvanceNumberIn(c_, company_id, document_type, prefix, next);
  }

  bool ClaimRecurringRun(const domain::RecurringRunClaim& claim) override {
    return ClaimRecurringRunIn(c_, claim);
  }

  bool SettleOnlineTransaction(const std::string& reference, const std::string& payment_id,
                               TimePoint at) override {
    return SettleOnlineTransactionIn(c_, reference, payment_id, at);
  }

  void LockCompany(const std::string& company_id) override {
    c_.Execute(q::kLockSyncVersion, {company_id});
  }

  std::vector<FulfillmentRow> FulfillmentsOf(const std::string& company_id,
                                             const std::string& document_id) override {
    return FulfillmentsIn(c_, company_id, document_id);
  }

  void AddFulfillment(const FulfillmentRow& row) override { InsertFulfillment(c_, row); }

  bool RemoveFulfillment(const std::string& company_id, const std::string& document_id,
                         const std::string& id) override {
    return DeleteFulfillment(c_, company_id, document_id, id);
  }

 private:
  using Key = std::pair<std::string, std::string>;

  static SyncRecord FromRow(const SqlRow& r) {
    return SyncRecord{r.Text(0), r.Text(1),    r.Text(2),  r.Text(3),
                      r.Bool(4), r.OptText(5), r.OptInt(6)};
  }
  // Keeps a written record as `Find` must now answer it. A write that is refused (another
  // company's id) throws and its change is undone, which puts the previous answer back.
  void Remember(const SyncRecord& r) {
    Key key{r.entity_type, r.id};
    auto known = known_.find(key);
    undo_.emplace_back(key, known == known_.end()
                                ? std::nullopt
                                : std::optional<std::optional<SyncRecord>>(known->second));
    known_[key] = r;
  }

  SqlConnection& c_;
  bool postgres_;
  // Records read ahead or written in this transaction: nullopt when there is no such record.
  std::map<Key, std::optional<SyncRecord>> known_;
  // For the change under way: each written key's previous entry in `known_` (none: absent).
  std::vector<std::pair<Key, std::optional<std::optional<SyncRecord>>>> undo_;
  std::vector<domain::ActivityEntry> activity_;
};

}  // namespace

Status SqlStore::RunSyncTransaction(const std::function<Status(SyncTransaction&)>& fn) {
  Status refusal;
  Status stored = WithStatus("sync change", [&](SqlConnection& c) {
    c.Begin();
    try {
      SqlSyncTransaction tx(c, postgres_);
      Status s = fn(tx);
      if (!s.ok()) {
        c.Rollback();
        refusal = s;
        return;
      }
      tx.FlushActivity();
      c.Commit();
    } catch (const Refused& r) {
      c.Rollback();
      refusal = r.status;
    } catch (...) {
      try {
        c.Rollback();
      } catch (...) {
      }
      throw;
    }
  });
  if (!stored.ok()) return stored;
  return refusal;
}

StatusOr<std::vector<Status>> SqlStore::RunSyncBatch(
    const std::string& company_id,
    const std::vector<std::function<Status(SyncTransaction&)>>& changes,
    const std::vector<RecordKey>& read_ahead) {
  return With<std::vector<Status>>("sync batch", [&](SqlConnection& c) {
    return InTransaction(c, [&] {
      c.Execute(q::kLockSyncVersion, {company_id});
      SqlSyncTransaction tx(c, postgres_);
      tx.ReadAhead(read_ahead);
      std::vector<Status> outcomes;
      outcomes.reserve(changes.size());
      // The savepoint of the first change opens here; each later one opens as the previous
      // change is kept or undone. The last change's savepoint is released by the commit.
      c.ExecuteScript(q::kSavepoint);
      for (std::size_t i = 0; i < changes.size(); ++i) {
        const std::size_t activity = tx.ActivityMark();
        Status s;
        try {
          s = changes[i](tx);
        } catch (const Refused& r) {
          s = r.status;
        }
        const bool last = i + 1 == changes.size();
        if (s.ok()) {
          if (!last) c.ExecuteScript(q::kKeepAndNextSavepoint);
          tx.KeepChange();
        } else {
          c.ExecuteScript(last ? q::kRollbackToSavepoint : q::kUndoAndNextSavepoint);
          tx.DropActivitySince(activity);
          tx.UndoChange();
        }
        outcomes.push_back(std::move(s));
      }
      tx.FlushActivity();
      return outcomes;
    });
  });
}

StatusOr<SyncLogPage> SqlStore::PullSyncLog(const std::string& company_id, int64_t since,
                                            int64_t limit) {
  return With<SyncLogPage>("pull sync log", [&](SqlConnection& c) {
    SyncLogPage page;
    const auto current = c.Query(q::kCurrentSyncVersion, {company_id});
    page.current_version = current.empty() ? 0 : current.front().Int(0);
    for (const auto& r :
         c.Query(q::kListSyncChanges, {company_id, since, page.current_version, limit + 1})) {
      if (static_cast<int64_t>(page.changes.size()) == limit) {
        page.has_more = true;
        break;
      }
      SyncLogEntry e{r.Int(0), r.Text(1), r.Text(2), r.Text(3), std::nullopt};
      if (e.operation != "delete" && !r.IsNull(4) && !r.Bool(5)) e.payload = r.OptText(4);
      page.changes.push_back(std::move(e));
    }
    return page;
  });
}

StatusOr<std::vector<SyncLogEntry>> SqlStore::FindSyncLogEntries(
    const std::string& company_id, const std::vector<RecordKey>& keys) {
  std::map<std::string, std::vector<std::string>> ids_of;
  for (const auto& key : keys) ids_of[key.entity_type].push_back(key.id);
  return With<std::vector<SyncLogEntry>>("find sync log entries", [&](SqlConnection& c) {
    std::vector<SyncLogEntry> entries;
    constexpr std::size_t kIdsPerRead = 50;
    for (const auto& [type, ids] : ids_of) {
      for (std::size_t first = 0; first < ids.size(); first += kIdsPerRead) {
        std::string sql = std::string(q::kFindSyncChanges) + "(";
        SqlParams params{company_id, type};
        for (std::size_t i = first; i < std::min(ids.size(), first + kIdsPerRead); ++i) {
          sql += (i == first ? "$" : ", $") + std::to_string(params.size() + 1);
          params.emplace_back(ids[i]);
        }
        sql += ")";
        for (const auto& r : c.Query(sql.c_str(), params)) {
          SyncLogEntry e{r.Int(0), r.Text(1), r.Text(2), r.Text(3), std::nullopt};
          if (e.operation != "delete" && !r.IsNull(4) && !r.Bool(5)) e.payload = r.OptText(4);
          entries.push_back(std::move(e));
        }
      }
    }
    return entries;
  });
}

}  // namespace lumeno::storage
