#pragma once

// Expenses and their categories on the service. Both are synchronised records: every change goes
// through sync::SyncService::Apply, so it is checked, stored and logged like a pushed one and
// devices pull it (a category is always logged before the expenses that name it). The service makes
// the ids, the author and the default date; an expense must name a live category and account, and a
// party only if that party is live. A category that live expenses name is not deleted.
// Thread-safe.

#include <nlohmann/json.hpp>
#include <string>

#include "common/clock.h"
#include "common/status.h"
#include "domain/actor.h"
#include "expenses/expense_request.h"
#include "records/record_service.h"
#include "storage/record_store.h"
#include "sync/record_kinds.h"
#include "sync/sync_service.h"

namespace lumeno::expenses {

class ExpenseService {
 public:
  ExpenseService(storage::RecordStore& store, sync::SyncService& sync,
                 records::RecordService& records, const Clock& clock);

  // GET /expenses: filters `categoryId`, `fromDate`, `toDate` (on `expenseDate`) and `search`
  // (description, reference, category or party name); newest first. Rows carry `categoryName`,
  // `partyName` and `accountName`.
  StatusOr<records::RecordList> List(const domain::Actor& actor,
                                     const records::ListRequest& request);
  StatusOr<nlohmann::json> Get(const domain::Actor& actor, const std::string& id);
  StatusOr<nlohmann::json> Create(const domain::Actor& actor, const ExpenseRequest& in);
  // Replaces every field the form holds; the author and creation time stay.
  StatusOr<nlohmann::json> Update(const domain::Actor& actor, const std::string& id,
                                  const ExpenseRequest& in);
  Status Delete(const domain::Actor& actor, const std::string& id);

  // The whole category list, by name.
  StatusOr<std::vector<nlohmann::json>> ListCategories(const domain::Actor& actor);
  StatusOr<nlohmann::json> SaveCategory(const domain::Actor& actor, const std::string* id,
                                        const CategoryRequest& in);
  Status DeleteCategory(const domain::Actor& actor, const std::string& id);

  const sync::RecordKind& expense_kind() const { return expense_kind_; }

 private:
  StatusOr<nlohmann::json> BuildExpense(const domain::Actor& actor, const ExpenseRequest& in,
                                        const nlohmann::json* existing);
  // The live record's JSON, or NOT_FOUND / VALIDATION_ERROR with `missing`.
  StatusOr<nlohmann::json> Live(const domain::Actor& actor, const std::string& entity_type,
                                const std::string& id, Status missing);

  storage::RecordStore& store_;
  sync::SyncService& sync_;
  records::RecordService& records_;
  const Clock& clock_;
  sync::RecordKind expense_kind_;
  sync::RecordKind category_kind_;
};

}  // namespace lumeno::expenses
