/*
 * Does calendar arithmetic on fixed-width date texts and fits a straight line in 128-bit integers.
 * Day steps go through std::chrono's day count, while month steps turn a text into one running
 * month number and back, so a year's end needs no special case. LinearTrend gathers its sums once
 * in the constructor, and At only reads them.
 */
#include "domain/analytics.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace lumeno::domain {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

// Checks neither the length nor that the characters are digits, so callers must pass well-formed
// text.
int Digits(std::string_view s, std::size_t at, std::size_t count) {
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

year_month_day ParseDay(std::string_view date) {
  return year{Digits(date, 0, 4)} / month{static_cast<unsigned>(Digits(date, 5, 2))} /
         day{static_cast<unsigned>(Digits(date, 8, 2))};
}

std::string FormatDay(const year_month_day& d) {
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return out;
}

// Months since year 0 of a "YYYY-MM" (or longer) text.
int64_t MonthIndex(std::string_view s) {
  // "2024-03" gives 2024 * 12 + 2 = 24290, which MonthText splits back into year 2024 and
  // remainder 2, month 3.
  return int64_t{Digits(s, 0, 4)} * 12 + Digits(s, 5, 2) - 1;
}

std::string MonthText(int64_t index) {
  char out[48];
  std::snprintf(out, sizeof out, "%04lld-%02lld", static_cast<long long>(index / 12),
                static_cast<long long>(index % 12 + 1));
  return out;
}

// Halves up, as every division of money in this service (towards +infinity at a tie).
Int128 RoundHalfUp(Int128 num, Int128 den) {
  // Computes floor((2 * num + den) / (2 * den)): for -7/4 that is -10/8, truncated to -1 and then
  // floored to -2, while the tie -3/2 gives -4/4 = -1.
  const Int128 twice = 2 * num + den;
  const Int128 divisor = 2 * den;
  Int128 q = twice / divisor;  // truncates towards zero; floor it
  if (twice % divisor != 0 && twice < 0) --q;
  return q;
}

}  // namespace

std::string AddDays(std::string_view date, int64_t days) {
  return FormatDay(year_month_day{sys_days{ParseDay(date)} + std::chrono::days{days}});
}

int64_t DaysBetween(std::string_view from, std::string_view to) {
  return (sys_days{ParseDay(to)} - sys_days{ParseDay(from)}).count();
}

std::string MonthOf(std::string_view date) { return std::string(date.substr(0, 7)); }

std::string AddMonths(std::string_view m, int64_t months) {
  return MonthText(MonthIndex(m) + months);
}

std::string FirstDayOf(std::string_view m) { return std::string(m.substr(0, 7)) + "-01"; }

std::string LastDayOf(std::string_view m) {
  const auto first = ParseDay(FirstDayOf(m));
  return FormatDay(year_month_day{first.year() / first.month() / std::chrono::last});
}

std::vector<std::string> MonthsFrom(std::string_view from, std::string_view to) {
  std::vector<std::string> out;
  // Gives an empty list when `to` lies in an earlier month than `from`.
  for (int64_t i = MonthIndex(from); i <= MonthIndex(to); ++i) out.push_back(MonthText(i));
  return out;
}

int64_t MonthSpan(std::string_view from, std::string_view to) {
  return MonthIndex(to) - MonthIndex(from);
}

int64_t RoundedDiv(Int128 num, Int128 den) { return static_cast<int64_t>(RoundHalfUp(num, den)); }

LinearTrend::LinearTrend(const std::vector<int64_t>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Int128 x = static_cast<Int128>(i);
    const Int128 y = values[i];
    n_ += 1;
    sum_x_ += x;
    sum_y_ += y;
    sum_xy_ += x * y;
    sum_xx_ += x * x;
  }
}

int64_t LinearTrend::At(int64_t x) const {
  if (n_ == 0) return 0;
  // y(x) = (Sy·D + (n·Sxy − Sx·Sy)·(n·x − Sx)) / (n·D) with D = n·Sxx − Sx², the least-squares
  // line written over one common denominator so that nothing is rounded before the end.
  const Int128 d = n_ * sum_xx_ - sum_x_ * sum_x_;
  Int128 value;
  // With a single point the denominator is zero, so the line is flat at that value; two or more
  // distinct x values make it positive.
  if (d == 0) {
    value = RoundHalfUp(sum_y_, n_);
  } else {
    const Int128 num = sum_y_ * d + (n_ * sum_xy_ - sum_x_ * sum_y_) * (n_ * x - sum_x_);
    // For values 10 and 20 at x = 2: d = 1, num = 30 + 10 * 3 = 60, and 60 / 2 = 30.
    value = RoundHalfUp(num, n_ * d);
  }
  // Clamping happens before the cast, so a steep trend cannot wrap when narrowed to 64 bits.
  return static_cast<int64_t>(std::clamp<Int128>(value, 0, kMaxExactAmount));
}

}  // namespace lumeno::domain
