#pragma once

// The business analytics: the sums the store reads for them, the calendar arithmetic of their
// periods and the straight-line trend the forecasts extend (docs/analytics.md). Pure code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/money.h"

namespace lumeno::domain {

// Net sales of one calendar month ("YYYY-MM").
struct MonthAmount {
  std::string month;
  int64_t amount_pesewas = 0;
};

// Money received and paid out in one calendar month ("YYYY-MM").
struct MonthCash {
  std::string month;
  int64_t inflow_pesewas = 0;
  int64_t outflow_pesewas = 0;
};

struct CustomerRevenue {
  std::string name;
  int64_t revenue_pesewas = 0;
  int64_t invoice_count = 0;
};

struct ProductRevenue {
  std::string name;
  int64_t revenue_pesewas = 0;
  double quantity_sold = 0;
};

struct RegionRevenue {
  std::optional<std::string> region;  // none: the parties have no region
  int64_t revenue_pesewas = 0;
  int64_t party_count = 0;
};

// Sale invoices of a period: what was billed (less credit notes) and what of it has been paid.
struct CollectionSums {
  int64_t billed_pesewas = 0;
  int64_t collected_pesewas = 0;
};

// What customers still owe on invoices due on one date (none: no due date).
struct DueBalance {
  std::optional<std::string> due_date;
  int64_t balance_pesewas = 0;
};

// Calendar arithmetic on "YYYY-MM-DD" dates and "YYYY-MM" months. The inputs are valid.
std::string AddDays(std::string_view date, int64_t days);
// Days from `from` to `to` (negative when `to` is earlier).
int64_t DaysBetween(std::string_view from, std::string_view to);
std::string MonthOf(std::string_view date);
std::string AddMonths(std::string_view month, int64_t months);
std::string FirstDayOf(std::string_view month);
std::string LastDayOf(std::string_view month);
// The months from the month of `from` to the month of `to`, both included, in order.
std::vector<std::string> MonthsFrom(std::string_view from, std::string_view to);
// Months from the month of `from` to that of `to` (0 for the same month).
int64_t MonthSpan(std::string_view from, std::string_view to);

// `num / den` rounded to the nearest whole number, halves up. `den` > 0.
int64_t RoundedDiv(Int128 num, Int128 den);

// The least-squares straight line through (0, y0), (1, y1), ... evaluated exactly in integers and
// rounded to whole pesewas. One point gives a flat line; none gives 0.
class LinearTrend {
 public:
  explicit LinearTrend(const std::vector<int64_t>& values);
  // The line's value at `x`, rounded, never below 0 nor above the largest exact amount.
  int64_t At(int64_t x) const;

 private:
  Int128 n_ = 0;
  Int128 sum_x_ = 0;
  Int128 sum_y_ = 0;
  Int128 sum_xy_ = 0;
  Int128 sum_xx_ = 0;
};

}  // namespace lumeno::domain
