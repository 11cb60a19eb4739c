/*
 * Rates a business from four figures, each turned into a score from 0 to 100, and averages them
 * with equal weight. ScoreHealth calls the four scorers in turn and passes them the same
 * recommendations list, so the advice appears in the order of those calls. A scorer adds at most
 * one sentence, and each handles a zero base before it divides.
 */
#include "domain/health_score.h"

#include <algorithm>
#include <array>

namespace lumeno::domain {
namespace {

int64_t Clamp100(int64_t v) { return std::clamp<int64_t>(v, 0, 100); }

std::string Percent(int64_t p) { return std::to_string(p) + "%"; }

// The share of the recent sales already paid.
SubScore RevenueScore(const CollectionSums& c, std::vector<std::string>& advice) {
  SubScore s{"Revenue Collection", 0};
  if (c.billed_pesewas <= 0) {
    advice.push_back(
        "No sales were recorded in the last 90 days. Record your invoices to follow "
        "your business health.");
    return s;
  }
  // With 45,000 collected of 100,000 billed the score is 45, which draws advice. The clamp is
  // needed because billed is net of credit notes and collected may exceed it; the 128-bit product
  // cannot overflow.
  s.score = Clamp100(RoundedDiv(Int128{100} * c.collected_pesewas, c.billed_pesewas));
  if (s.score < kHealthyScore) {
    advice.push_back("Only " + Percent(s.score) +
                     " of the last 90 days' sales has been collected. Follow up on unpaid "
                     "invoices.");
  }
  return s;
}

// Money in against money out: 50 when they are equal, 100 from twice as much in as out.
SubScore CashFlowScore(int64_t in, int64_t out, std::vector<std::string>& advice) {
  SubScore s{"Cash Flow", 0};
  // Without outflow there is no ratio to take: any money received scores 100, none scores 0.
  if (out <= 0) {
    s.score = in > 0 ? 100 : 0;
    if (in <= 0) {
      advice.push_back(
          "No money came in or went out in the last 90 days. Record your payments "
          "and expenses.");
    }
    return s;
  }
  s.score = Clamp100(RoundedDiv(Int128{50} * in, out));
  if (s.score < kHealthyScore) {
    // Scores from 50 to 59 mean that income at least matched spending, as with 110 in and 100 out
    // (55), so the wording differs from a real shortfall.
    advice.push_back(in < out ? "More money went out than came in over the last 90 days. Review "
                                "your expenses and collect what customers owe."
                              : "Money received over the last 90 days barely covers what went "
                                "out. Review your expenses and collect what customers owe.");
  }
  return s;
}

// What customers owe, weighted by how late it is: not yet due 100, 1-30 days late 75, 31-60
// days 50, 61-90 days 25, later 0. Nothing owed scores 100.
SubScore ReceivablesScore(const std::vector<DueBalance>& owed, const std::string& today,
                          std::vector<std::string>& advice) {
  SubScore s{"Receivables", 100};
  Int128 total = 0;
  Int128 weighted = 0;
  Int128 overdue = 0;
  for (const auto& b : owed) {
    // Settled or overpaid balances are skipped, so one customer's credit cannot hide another's
    // debt.
    if (b.balance_pesewas <= 0) continue;
    // A balance without a due date counts as not yet late.
    const int64_t late = b.due_date ? DaysBetween(*b.due_date, today) : 0;
    const int64_t weight = late <= 0    ? 100
                           : late <= 30 ? 75
                           : late <= 60 ? 50
                           : late <= 90 ? 25
                                        : 0;
    total += b.balance_pesewas;
    weighted += Int128{weight} * b.balance_pesewas;
    if (late > 0) overdue += b.balance_pesewas;
  }
  if (total == 0) return s;
  // With 100 not yet due and 100 owed for 45 days, the score is (100 x 100 + 50 x 100) / 200 = 75.
  s.score = Clamp100(RoundedDiv(weighted, total));
  if (s.score < kHealthyScore) {
    // Advice names the overdue share by amount, which is not the score itself.
    advice.push_back(Percent(RoundedDiv(100 * overdue, total)) +
                     " of what customers owe is overdue. Send reminders for overdue invoices.");
  }
  return s;
}

// 60 for sales level with the 90 days before, plus the change in percent.
SubScore GrowthScore(int64_t recent, int64_t previous, std::vector<std::string>& advice) {
  SubScore s{"Sales Growth", 0};
  if (previous <= 0) {
    s.score = recent > 0 ? 100 : 0;
    if (recent <= 0) advice.push_back("Not enough sales history yet to measure growth.");
    return s;
  }
  const int64_t change = RoundedDiv(Int128{100} * (Int128{recent} - previous), previous);
  // Limiting the change first keeps the addition small. Sales down from 100 to 80 give -20 and a
  // score of 40; a fall of 60 percent or more gives 0.
  s.score = Clamp100(kHealthyScore + std::clamp<int64_t>(change, -100, 100));
  if (s.score < kHealthyScore) {
    // A score below 60 here implies a negative change, so the negated figure reads as a positive
    // percentage.
    advice.push_back("Sales in the last 90 days are " + Percent(-change) +
                     " below the 90 days before. Reach out to past customers and review your "
                     "prices.");
  }
  return s;
}

}  // namespace

HealthScore ScoreHealth(const HealthFacts& f, const std::string& today) {
  HealthScore h;
  h.revenue = RevenueScore(f.recent_collection, h.recommendations);
  h.cash_flow = CashFlowScore(f.recent_inflow_pesewas, f.recent_outflow_pesewas, h.recommendations);
  h.receivables = ReceivablesScore(f.receivables, today, h.recommendations);
  h.growth =
      GrowthScore(f.recent_collection.billed_pesewas, f.previous_sales_pesewas, h.recommendations);
  const std::array<int64_t, 4> scores = {h.revenue.score, h.cash_flow.score, h.receivables.score,
                                         h.growth.score};
  int64_t sum = 0;
  for (const int64_t s : scores) sum += s;
  // Scores of 75, 30, 75 and 40 add up to 220 and give 55.
  h.overall_score = RoundedDiv(sum, 4);
  return h;
}

}  // namespace lumeno::domain
