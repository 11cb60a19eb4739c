// The calendar of recurring invoices: first run, following months, the end date, catching up, and
// a month never issued twice whatever the day is changed to.

#include "domain/recurring_schedule.h"

#include <gtest/gtest.h>

namespace lumeno::domain {
namespace {

// The result is dereferenced unchecked, so callers may pass only real dates in the strict form;
// refused dates are tested through ParseCalendarDate itself.
CalendarDate D(const char* text) { return *ParseCalendarDate(text); }

std::string Text(const std::optional<CalendarDate>& d) {
  return d ? FormatCalendarDate(*d) : "none";
}

// Leaving out end or last keeps that field unset, which stands for a schedule without an end date
// or one that has not run yet.
RecurringSchedule S(int day, const char* start, const char* end = nullptr,
                    const char* last = nullptr) {
  RecurringSchedule s;
  s.day_of_month = day;
  s.start = D(start);
  if (end) s.end = D(end);
  if (last) s.last_run = D(last);
  return s;
}

TEST(RecurringScheduleTest, DatesAreRealCalendarDays) {
  EXPECT_TRUE(ParseCalendarDate("2024-02-29"));
  EXPECT_FALSE(ParseCalendarDate("2025-02-29"));
  EXPECT_FALSE(ParseCalendarDate("2025-04-31"));
  EXPECT_FALSE(ParseCalendarDate("2025-4-01"));
  // Days are counted across month lengths: 28 days after 31 January 2025 is 28 February, and two
  // more make 2 March.
  EXPECT_EQ(FormatCalendarDate(AddDays(D("2025-01-31"), 30)), "2025-03-02");
  EXPECT_EQ(FormatCalendarDate(AddDays(D("2024-12-20"), 14)), "2025-01-03");
  EXPECT_EQ(FormatCalendarDate(AddDays(D("2024-02-28"), 1)), "2024-02-29");
}

// NextRun looks for the schedule's day on or after not_before, in a month later than that of the
// last run, and gives nothing once that date lies past the end.
TEST(RecurringScheduleTest, NextRun) {
  struct Case {
    const char* name;
    RecurringSchedule schedule;
    const char* not_before;
    const char* expected;
  };
  // In the case of the day moved to the 25th, 25 March would still lie ahead of 6 March, but the
  // run of 5 March has already used up that month, so the answer is 25 April. The end date itself
  // still counts as a valid run day.
  const Case cases[] = {
      {"start before the day: this month", S(15, "2025-03-01"), "2025-03-01", "2025-03-15"},
      {"start on the day: that day", S(15, "2025-03-15"), "2025-03-15", "2025-03-15"},
      {"start after the day: next month", S(15, "2025-03-16"), "2025-03-16", "2025-04-15"},
      {"day 28 in February", S(28, "2025-02-01"), "2025-02-01", "2025-02-28"},
      {"start on the 31st, day 28: next month", S(28, "2025-01-31"), "2025-01-31", "2025-02-28"},
      {"across the year", S(5, "2025-12-06"), "2025-12-06", "2026-01-05"},
      {"end date before the first run: over", S(20, "2025-03-21", "2025-04-10"), "2025-03-21",
       "none"},
      {"a run on the end date is made", S(10, "2025-03-11", "2025-04-10"), "2025-03-11",
       "2025-04-10"},
      {"resumed later: from today on", S(10, "2025-01-01", nullptr, "2025-02-10"), "2025-05-11",
       "2025-06-10"},
      {"day moved later after this month's run: next month",
       S(25, "2025-01-01", nullptr, "2025-03-05"), "2025-03-06", "2025-04-25"},
      {"day moved earlier after this month's run: next month",
       S(1, "2025-01-01", nullptr, "2025-03-20"), "2025-03-21", "2025-04-01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(NextRun(c.schedule, D(c.not_before))), c.expected) << c.name;
  }
}

// RunAfter starts from a run just made and goes to the same day of the following month, over the
// year's end if need be. The last two cases differ by one day: an end on 28 January allows that
// run, and 27 January stops it.
TEST(RecurringScheduleTest, RunAfterIsNextMonthUntilTheEnd) {
  EXPECT_EQ(Text(RunAfter(S(28, "2025-01-01"), D("2025-01-28"))), "2025-02-28");
  EXPECT_EQ(Text(RunAfter(S(28, "2025-01-01"), D("2025-12-28"))), "2026-01-28");
  EXPECT_EQ(Text(RunAfter(S(28, "2025-01-01", "2026-01-28"), D("2025-12-28"))), "2026-01-28");
  EXPECT_EQ(Text(RunAfter(S(28, "2025-01-01", "2026-01-27"), D("2025-12-28"))), "none");
}

}  // namespace
}  // namespace lumeno::domain
