#pragma once

// Recurring invoices as the service keeps them: a template from which a sale invoice is issued
// to one customer on a fixed day of every month (domain/recurring_schedule.h). Always in GHS.

#include <cstdint>
#include <optional>
#include <string>

#include "common/clock.h"

namespace lumeno::domain {

struct RecurringInvoice {
  std::string id;
  std::string company_id;
  std::string party_id;
  int day_of_month = 1;
  std::string start_date;
  std::optional<std::string> end_date;
  int64_t due_date_days_after = 30;
  bool is_active = true;
  // None once the schedule is over (its next issue would fall after the end date).
  std::optional<std::string> next_run_date;
  std::optional<std::string> last_run_date;
  int64_t invoices_generated = 0;
  int64_t discount_pesewas = 0;
  std::optional<std::string> notes;
  std::optional<std::string> terms_and_conditions;
  std::string line_items;  // the template's lines, a JSON list as the service answers them
  std::string created_by_user_id;
  TimePoint created_at;
  TimePoint updated_at;
  // Taken by every change, so a change made from a stale read (an edit racing an issue) is
  // refused instead of undoing the other.
  int64_t revision = 0;
};

// One issue of a template: advances it from `run_date` (which must still be its next run, at
// `expected_revision`) and records the issued invoice for the month of `run_date`.
struct RecurringRunClaim {
  std::string company_id;
  std::string recurring_invoice_id;
  int64_t expected_revision = 0;
  std::string run_date;
  std::optional<std::string> next_run_date;
  std::string invoice_id;
  TimePoint at;
};

// A template whose next issue is due (Store::ListDueRecurringInvoices).
struct DueRecurringInvoice {
  std::string company_id;
  std::string id;
};

}  // namespace lumeno::domain
