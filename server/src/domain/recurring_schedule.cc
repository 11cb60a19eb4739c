/*
 * Works out which calendar days a recurring invoice falls on and converts dates to and from text.
 * Text goes through ParseCalendarDate into a CalendarDate, NextRun picks the first issue at or
 * after a given day, and RunAfter steps from one issue to the next. AddDays goes through a day
 * count, so it crosses month and year ends.
 */
#include "domain/recurring_schedule.h"

#include <chrono>
#include <cstdio>

#include "domain/validation.h"

namespace lumeno::domain {
namespace {

namespace chr = std::chrono;

CalendarDate FromSysDays(chr::sys_days days) {
  const chr::year_month_day ymd(days);
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

chr::sys_days ToSysDays(const CalendarDate& d) {
  return chr::sys_days(chr::year(d.year) / chr::month(static_cast<unsigned>(d.month)) /
                       chr::day(static_cast<unsigned>(d.day)));
}

// The schedule's day in the month after `date`'s.
CalendarDate NextMonth(const CalendarDate& date, int day) {
  // The day is not checked against the month's length; a day of 1 to 28 exists in every month.
  return date.month == 12 ? CalendarDate{date.year + 1, 1, day}
                          : CalendarDate{date.year, date.month + 1, day};
}

}  // namespace

std::optional<CalendarDate> ParseCalendarDate(std::string_view text) {
  if (!IsDate(text)) return std::nullopt;
  const auto number = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  return CalendarDate{number(0, 4), number(5, 2), number(8, 2)};
}

std::string FormatCalendarDate(const CalendarDate& d) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buffer;
}

CalendarDate AddDays(const CalendarDate& date, int days) {
  return FromSysDays(ToSysDays(date) + chr::days(days));
}

std::optional<CalendarDate> NextRun(const RecurringSchedule& s, const CalendarDate& not_before) {
  CalendarDate from = std::max(s.start, not_before);
  if (s.last_run) {
    // Day 1 opens the whole following month: after a run on 2024-03-20, changing the day to 5
    // gives 2024-04-05, not a second March issue.
    const CalendarDate month_after = NextMonth(*s.last_run, 1);
    from = std::max(from, month_after);
  }
  CalendarDate run{from.year, from.month, s.day_of_month};
  // With day 5 and a start of 2024-01-10, January's day has passed, so the run moves to
  // 2024-02-05.
  if (run < from) run = NextMonth(run, s.day_of_month);
  if (s.end && *s.end < run) return std::nullopt;
  return run;
}

std::optional<CalendarDate> RunAfter(const RecurringSchedule& s, const CalendarDate& run) {
  const CalendarDate next = NextMonth(run, s.day_of_month);
  if (s.end && *s.end < next) return std::nullopt;
  return next;
}

}  // namespace lumeno::domain
