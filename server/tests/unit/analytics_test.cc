// The analytics' arithmetic: calendar steps, the straight-line forecast and the health score on
// figures worked by hand.

#include "domain/analytics.h"

#include <gtest/gtest.h>

#include "domain/health_score.h"

namespace lumeno::domain {
namespace {

TEST(AnalyticsCalendar, StepsAcrossMonthAndYearEnds) {
  EXPECT_EQ(AddDays("2026-03-01", -1), "2026-02-28");
  EXPECT_EQ(AddDays("2024-03-01", -1), "2024-02-29");
  EXPECT_EQ(AddDays("2026-12-31", 1), "2027-01-01");
  // 29 days back reach 1 June, 31 more 1 May and the last 29 reach 2 April; counting both ends,
  // that is a 90-day window.
  EXPECT_EQ(AddDays("2026-06-30", -89), "2026-04-02");
  // January's 31 days and February's 28 make 59: one end is counted, not both. Swapping the dates
  // flips the sign.
  EXPECT_EQ(DaysBetween("2026-01-01", "2026-03-01"), 59);
  EXPECT_EQ(DaysBetween("2026-03-01", "2026-01-01"), -59);
  EXPECT_EQ(AddMonths("2026-01", -1), "2025-12");
  EXPECT_EQ(AddMonths("2026-11", 3), "2027-02");
  EXPECT_EQ(AddMonths("2026-06", -12), "2025-06");
  EXPECT_EQ(LastDayOf("2024-02"), "2024-02-29");
  EXPECT_EQ(LastDayOf("2026-12"), "2026-12-31");
  // Lists the months touched, both ends included, whatever the day within them.
  EXPECT_EQ(MonthsFrom("2025-11-15", "2026-02-01"),
            (std::vector<std::string>{"2025-11", "2025-12", "2026-01", "2026-02"}));
  // Counts month boundaries crossed, not days: 27 days within February give 0, one day over New
  // Year gives 1.
  EXPECT_EQ(MonthSpan("2026-02-01", "2026-02-28"), 0);
  EXPECT_EQ(MonthSpan("2025-12-31", "2026-01-01"), 1);
}

// Halves go towards the larger number, so -2.5 becomes -2, while -8/3 = -2.67 goes to the nearest,
// -3. Plain integer division would cut 5/2 to 2 and -8/3 to -2.
TEST(AnalyticsRounding, HalvesGoUp) {
  EXPECT_EQ(RoundedDiv(5, 2), 3);
  EXPECT_EQ(RoundedDiv(-5, 2), -2);
  EXPECT_EQ(RoundedDiv(7, 3), 2);
  EXPECT_EQ(RoundedDiv(-7, 3), -2);
  EXPECT_EQ(RoundedDiv(-8, 3), -3);
}

// The values sit at x = 0, 1, 2 and so on, so with three values x = 3 is the next step. Results
// are rounded and kept between 0 and kMaxExactAmount.
TEST(LinearTrend, ExtendsTheLeastSquaresLine) {
  struct Case {
    std::vector<int64_t> values;
    int64_t x;
    int64_t expected;
  };
  // For {1000, 3000, 2000} the mean is 2000 at x = 1 and the slope (1000 + 0) / 2 = 500, so the
  // line starts at 1500 and reaches 3000 at x = 3.
  const Case cases[] = {
      {{}, 3, 0},
      {{500}, 5, 500},                                            // one point: flat
      {{100, 200, 300}, 3, 400},                                  // exact line
      {{100, 200, 300}, 5, 600},                                  //
      {{0, 1, 1}, 3, 2},                                          // 1/6 + 0.5 x = 1.67 at 3
      {{0, 0, 1}, 3, 1},                                          // -1/6 + 0.5 x = 1.33 at 3
      {{300, 200, 100}, 3, 0},                                    // falls to zero
      {{300, 200, 100}, 4, 0},                                    // and never below it
      {{1000, 3000, 2000}, 3, 3000},                              // 1500 + 500 x
      {{kMaxExactAmount, kMaxExactAmount}, 10, kMaxExactAmount},  // no overflow on the way
      {{0, kMaxExactAmount}, 2, kMaxExactAmount},                 // capped at the exact range
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinearTrend(c.values).At(c.x), c.expected)
        << ::testing::PrintToString(c.values) << " at " << c.x;
  }
}

TEST(HealthScore, NothingRecordedScoresLowAndSaysWhy) {
  const auto h = ScoreHealth(HealthFacts{}, "2026-06-30");
  EXPECT_EQ(h.revenue.score, 0);
  EXPECT_EQ(h.cash_flow.score, 0);
  EXPECT_EQ(h.receivables.score, 100) << "nothing owed is nothing late";
  EXPECT_EQ(h.growth.score, 0);
  // The four scores weigh the same: (0 + 0 + 100 + 0) / 4 = 25. The three zeros bring one
  // recommendation each.
  EXPECT_EQ(h.overall_score, 25);
  EXPECT_EQ(h.recommendations.size(), 3u);
}

TEST(HealthScore, AHealthyBusinessNeedsNoAdvice) {
  HealthFacts f;
  // The first figure, sales, serves two scores: 90000 / 100000 collected gives revenue 90, and
  // 100000 against the earlier 80000 gives the growth of 25 %.
  f.recent_collection = {100000, 90000};  // 90 % collected
  f.previous_sales_pesewas = 80000;       // +25 %: 60 + 25
  f.recent_inflow_pesewas = 150000;       // 1.5 x out: 75
  f.recent_outflow_pesewas = 100000;
  // No due date, due today and due later: none of the three is late on 2026-06-30.
  f.receivables = {{std::nullopt, 50000}, {"2026-06-30", 30000}, {"2026-07-10", 20000}};
  const auto h = ScoreHealth(f, "2026-06-30");
  EXPECT_EQ(h.revenue.score, 90);
  EXPECT_EQ(h.cash_flow.score, 75);
  EXPECT_EQ(h.receivables.score, 100) << "due today is not late";
  EXPECT_EQ(h.growth.score, 85);
  EXPECT_EQ(h.overall_score, 88) << "350 / 4 = 87.5, rounded up";
  EXPECT_TRUE(h.recommendations.empty());
  EXPECT_EQ(h.revenue.name, "Revenue Collection");
  EXPECT_EQ(h.cash_flow.name, "Cash Flow");
  EXPECT_EQ(h.receivables.name, "Receivables");
  EXPECT_EQ(h.growth.name, "Sales Growth");
}

TEST(HealthScore, AStrugglingBusinessGetsOneRecommendationPerWeakScore) {
  HealthFacts f;
  f.recent_collection = {100000, 25000};
  // Recent sales of 100000 are half the earlier 200000, so growth scores 60 - 50 = 10.
  f.previous_sales_pesewas = 200000;  // -50 %: 60 - 50
  f.recent_inflow_pesewas = 50000;    // half of out: 25
  f.recent_outflow_pesewas = 100000;
  // 10 days late (75), 60 days late (50), 121 days late (0): (75·4 + 50·2) / 10 = 40.
  f.receivables = {{"2026-06-20", 40000}, {"2026-05-01", 20000}, {"2026-03-01", 40000}};
  const auto h = ScoreHealth(f, "2026-06-30");
  EXPECT_EQ(h.revenue.score, 25);
  EXPECT_EQ(h.cash_flow.score, 25);
  EXPECT_EQ(h.receivables.score, 40);
  EXPECT_EQ(h.growth.score, 10);
  // (25 + 25 + 40 + 10) / 4 = 25.
  EXPECT_EQ(h.overall_score, 25);
  // Pins the wording and the order, which follows the scores: revenue, cash flow, receivables,
  // growth. All 100000 owed is past due, hence the 100%.
  EXPECT_EQ(h.recommendations,
            (std::vector<std::string>{
                "Only 25% of the last 90 days' sales has been collected. Follow up on unpaid "
                "invoices.",
                "More money went out than came in over the last 90 days. Review your expenses "
                "and collect what customers owe.",
                "100% of what customers owe is overdue. Send reminders for overdue invoices.",
                "Sales in the last 90 days are 50% below the 90 days before. Reach out to past "
                "customers and review your prices."}));
}

// Feeds figures whose plain arithmetic leaves the range. Growth falls from 1000 to -5000, or -600
// %, and 60 - 600 must end at 0; inflow at 900000 times outflow must stop at 100.
TEST(HealthScore, ScoresStayWithinZeroAndOneHundred) {
  HealthFacts f;
  f.recent_collection = {-5000, 0};  // credit notes above sales
  f.previous_sales_pesewas = 1000;
  f.recent_inflow_pesewas = 900000;
  f.recent_outflow_pesewas = 1;
  const auto h = ScoreHealth(f, "2026-06-30");
  EXPECT_EQ(h.revenue.score, 0);
  EXPECT_EQ(h.cash_flow.score, 100);
  EXPECT_EQ(h.growth.score, 0);
}

}  // namespace
}  // namespace lumeno::domain
