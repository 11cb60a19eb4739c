#pragma once

// Storage by role: recurring invoices (sql_store_recurring.cc).
// The one SQL store implements every role (storage/store.h has the rules all its methods keep).

#include <optional>
#include <string>
#include <vector>

#include "common/status.h"
#include "domain/records.h"
#include "domain/recurring_records.h"

namespace lumeno::storage {

class RecurringStore {
 public:
  virtual ~RecurringStore() = default;

  // Recurring invoices (sql_store_recurring.cc), in the order they were made. Every change is
  // written with its `activity` in one transaction.
  virtual StatusOr<std::vector<domain::RecurringInvoice>> ListRecurringInvoices(
      const std::string& company_id) = 0;
  virtual StatusOr<std::optional<domain::RecurringInvoice>> FindRecurringInvoice(
      const std::string& company_id, const std::string& id) = 0;
  virtual Status CreateRecurringInvoice(const domain::RecurringInvoice& recurring,
                                        const domain::ActivityEntry& activity) = 0;
  // Writes what the owner decides (not the issue counters) provided the stored revision is still
  // `recurring.revision`; CONFLICT when it changed meanwhile, NOT_FOUND when there is none.
  virtual Status UpdateRecurringInvoice(const domain::RecurringInvoice& recurring,
                                        const domain::ActivityEntry& activity) = 0;
  // NOT_FOUND when the company has no such template.
  virtual Status DeleteRecurringInvoice(const std::string& company_id, const std::string& id,
                                        const domain::ActivityEntry& activity) = 0;
  // Active templates of every company whose next issue is on or before `today`.
  virtual StatusOr<std::vector<domain::DueRecurringInvoice>> ListDueRecurringInvoices(
      const std::string& today) = 0;
};

}  // namespace lumeno::storage
