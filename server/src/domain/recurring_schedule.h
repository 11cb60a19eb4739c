#pragma once

// The calendar of a recurring invoice: on which dates the service issues it. Pure rules, no
// storage; the service (recurring/recurring_service.h) applies them.
//
// - A template issues on its day of the month, 1 to 28, so every month has that day and no month
//   is ever skipped or moved for being short.
// - The first issue is the first such day on or after the start date; each later one is the same
//   day of the next month. Nothing is issued after the end date (an issue on the end date itself
//   is made).
// - A month is issued at most once: after an issue, the next one is in a later month, whatever
//   the day is changed to.
// - Dates are calendar days of the UTC clock (Ghana keeps UTC all year); an issue is due from the
//   start of its day.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno::domain {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31

  friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

constexpr int kMaxRecurringDay = 28;

// "YYYY-MM-DD" of a day that exists; nullopt for anything else.
std::optional<CalendarDate> ParseCalendarDate(std::string_view text);
std::string FormatCalendarDate(const CalendarDate& date);
CalendarDate AddDays(const CalendarDate& date, int days);

struct RecurringSchedule {
  int day_of_month = 1;  // 1..kMaxRecurringDay
  CalendarDate start;
  std::optional<CalendarDate> end;
  std::optional<CalendarDate> last_run;
};

// The next issue on or after `not_before` (also on or after the start, and in a month after the
// last run's), or nullopt when it would fall after the end date: the schedule is over.
std::optional<CalendarDate> NextRun(const RecurringSchedule& schedule,
                                    const CalendarDate& not_before);

// The issue after `run`: the same day of the following month, or nullopt past the end date.
std::optional<CalendarDate> RunAfter(const RecurringSchedule& schedule, const CalendarDate& run);

}  // namespace lumeno::domain
