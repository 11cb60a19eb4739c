/*
 * Works out a company's sales and cash figures from sums the store gives by month, customer,
 * product or region. Period checks and completes the dates that the sales reports are given, while
 * CashFlowForecast and Health count back from today. The two forecasts fill months without a row
 * with 0, fit a straight line to the history and read later months off it. Dates and months are
 * text whose order is also their time order, so they are compared as strings. An error from the
 * store is returned as it is.
 */
#include "reports/analytics_service.h"

#include <algorithm>
#include <map>

#include "domain/validation.h"

namespace lumeno::reports {
namespace {

Status CheckTop(int64_t top) {
  // Only the lower bound is an error. A value above kMaxAnalyticsTop is lowered to it by the
  // callers without a message.
  if (top < 1) return ValidationError("top must be at least 1");
  return Status::Ok();
}

std::map<std::string, domain::MonthCash> ByMonth(const std::vector<domain::MonthCash>& rows) {
  std::map<std::string, domain::MonthCash> out;
  // Should a month come twice, the later row replaces the earlier; they are not added up.
  for (const auto& r : rows) out[r.month] = r;
  return out;
}

}  // namespace

std::string AnalyticsService::Today() const { return FormatInstant(clock_.Now()).substr(0, 10); }

StatusOr<AnalyticsPeriod> AnalyticsService::Period(
    const std::optional<std::string>& from_date, const std::optional<std::string>& to_date) const {
  const std::string today = Today();
  // On 2025-08-15 the default period runs from 2025-02-01 to 2025-08-15: six earlier months and
  // the current one. The default start does not follow a given toDate, so toDate 2025-01-31 alone
  // is refused on that day as lying before the start.
  AnalyticsPeriod p{
      from_date.value_or(domain::FirstDayOf(domain::AddMonths(domain::MonthOf(today), -6))),
      to_date.value_or(today)};
  // The format is checked before the dates are compared, because text order matches date order
  // only for well-formed dates.
  if (!domain::IsDate(p.from_date)) return ValidationError("fromDate must be a date (YYYY-MM-DD)");
  if (!domain::IsDate(p.to_date)) return ValidationError("toDate must be a date (YYYY-MM-DD)");
  if (p.from_date > p.to_date) return ValidationError("fromDate must not be after toDate");
  if (domain::MonthSpan(p.from_date, p.to_date) >= kMaxAnalyticsPeriodMonths) {
    return ValidationError("The period can cover at most " +
                           std::to_string(kMaxAnalyticsPeriodMonths) + " months");
  }
  return p;
}

StatusOr<std::vector<SalesTrendPoint>> AnalyticsService::SalesTrends(const std::string& company_id,
                                                                     const AnalyticsPeriod& period,
                                                                     int64_t forecast_periods) {
  if (forecast_periods < 0 || forecast_periods > kMaxForecastPeriods) {
    return ValidationError("forecastPeriods must be from 0 to " +
                           std::to_string(kMaxForecastPeriods));
  }
  auto sales = store_.SalesByMonth(company_id, period.from_date, period.to_date);
  if (!sales.ok()) return sales.status();
  std::map<std::string, int64_t> by_month;
  for (const auto& s : *sales) by_month[s.month] = s.amount_pesewas;

  std::vector<SalesTrendPoint> out;
  // The line is fitted to the months wholly inside the period: a month cut short by either date
  // would pull it down. A period within one month has only that month to go on.
  std::vector<int64_t> fitted;
  std::optional<int64_t> first_fitted;
  const auto months = domain::MonthsFrom(period.from_date, period.to_date);
  for (std::size_t i = 0; i < months.size(); ++i) {
    // A month without sales is a point of 0, not a gap, so the positions in `months` stay evenly
    // spaced for the line.
    const int64_t amount = by_month.count(months[i]) ? by_month[months[i]] : 0;
    out.push_back({months[i], amount, false});
    // For 2025-01-10 to 2025-04-30, January is shown but not fitted: February to April are, and
    // first_fitted is 1.
    if (domain::FirstDayOf(months[i]) >= period.from_date &&
        domain::LastDayOf(months[i]) <= period.to_date) {
      if (!first_fitted) first_fitted = static_cast<int64_t>(i);
      fitted.push_back(amount);
    }
  }
  // Two months that are both cut short, such as 2025-01-10 to 2025-02-20, end up here too, and
  // both are then fitted.
  if (fitted.empty()) {
    first_fitted = 0;
    for (const auto& p : out) fitted.push_back(p.revenue_pesewas);
  }
  const domain::LinearTrend trend(fitted);
  const auto last = static_cast<int64_t>(months.size()) - 1;
  for (int64_t k = 1; k <= forecast_periods; ++k) {
    // The line counts from the first fitted month, hence the subtraction. With January to April
    // and January cut short, `last` is 3 and first_fitted 1, so May is At(3), right after the
    // fitted positions 0 to 2. If April is cut short instead, May is At(4), and April's position
    // is skipped, not reused.
    out.push_back({domain::AddMonths(months.back(), k), trend.At(last + k - *first_fitted), true});
  }
  return out;
}

StatusOr<std::vector<domain::CustomerRevenue>> AnalyticsService::TopCustomers(
    const std::string& company_id, const AnalyticsPeriod& period, int64_t top) {
  LUMENO_RETURN_IF_ERROR(CheckTop(top));
  return store_.TopCustomers(company_id, period.from_date, period.to_date,
                             std::min(top, kMaxAnalyticsTop));
}

StatusOr<std::vector<domain::ProductRevenue>> AnalyticsService::TopProducts(
    const std::string& company_id, const AnalyticsPeriod& period, int64_t top) {
  LUMENO_RETURN_IF_ERROR(CheckTop(top));
  return store_.TopProducts(company_id, period.from_date, period.to_date,
                            std::min(top, kMaxAnalyticsTop));
}

StatusOr<std::vector<domain::RegionRevenue>> AnalyticsService::RevenueByRegion(
    const std::string& company_id, const AnalyticsPeriod& period) {
  return store_.SalesByRegion(company_id, period.from_date, period.to_date);
}

StatusOr<std::vector<CashFlowPoint>> AnalyticsService::CashFlowForecast(
    const std::string& company_id, int64_t months) {
  if (months < 1 || months > kMaxForecastPeriods) {
    return ValidationError("forecastMonths must be from 1 to " +
                           std::to_string(kMaxForecastPeriods));
  }
  const std::string current = domain::MonthOf(Today());
  // The current month is still running, so its part sums stay out of the history.
  const std::string last_whole = domain::AddMonths(current, -1);
  auto first = store_.FirstCashDate(company_id);
  if (!first.ok()) return first.status();
  if (!*first) return std::vector<CashFlowPoint>{};
  // The history starts with the company's first movement, at most kCashHistoryMonths back, so a
  // young company's line is not dragged down by the months before it started.
  const std::string start =
      std::max(domain::AddMonths(current, -kCashHistoryMonths), domain::MonthOf(**first));
  // A single month gives no slope to follow. A first movement in the current month puts `start`
  // after last_whole and ends here as well. Too little history is an empty list, not an error.
  if (domain::MonthSpan(start, last_whole) < 1) return std::vector<CashFlowPoint>{};

  auto cash =
      store_.CashByMonth(company_id, domain::FirstDayOf(start), domain::LastDayOf(last_whole));
  if (!cash.ok()) return cash.status();
  const auto by_month = ByMonth(*cash);
  std::vector<int64_t> inflows;
  std::vector<int64_t> outflows;
  // Both lists get a value for each month, so a position means the same month in both.
  for (const auto& m : domain::MonthsFrom(start, last_whole)) {
    const auto it = by_month.find(m);
    inflows.push_back(it == by_month.end() ? 0 : it->second.inflow_pesewas);
    outflows.push_back(it == by_month.end() ? 0 : it->second.outflow_pesewas);
  }
  const domain::LinearTrend in(inflows);
  const domain::LinearTrend out(outflows);
  // The history's months are 0 .. n-1, the current month n, the first forecast month n + 1.
  const auto n = static_cast<int64_t>(inflows.size());
  std::vector<CashFlowPoint> points;
  for (int64_t k = 1; k <= months; ++k) {
    // With a history of January to June, n is 6 and July is the current month, so the first point
    // is August, read at 7. The net figure can be negative.
    const int64_t inflow = in.At(n + k);
    const int64_t outflow = out.At(n + k);
    points.push_back({domain::AddMonths(current, k), inflow, outflow, inflow - outflow});
  }
  return points;
}

StatusOr<domain::HealthScore> AnalyticsService::Health(const std::string& company_id) {
  const std::string today = Today();
  // Both ends count, so 89 days back makes 90 days. On 2025-06-30 the recent window starts on
  // 2025-04-02 and the previous one runs from 2025-01-02 to 2025-04-01, also 90 days, with no day
  // in both.
  const std::string recent_from = domain::AddDays(today, -89);
  domain::HealthFacts facts;
  auto recent = store_.SalesCollection(company_id, recent_from, today);
  if (!recent.ok()) return recent.status();
  facts.recent_collection = *recent;
  auto previous =
      store_.SalesCollection(company_id, domain::AddDays(today, -179), domain::AddDays(today, -90));
  if (!previous.ok()) return previous.status();
  facts.previous_sales_pesewas = previous->billed_pesewas;
  auto cash = store_.CashByMonth(company_id, recent_from, today);
  if (!cash.ok()) return cash.status();
  // Ninety days touch several calendar months, so the monthly rows are added up into one inflow
  // and one outflow.
  for (const auto& m : *cash) {
    facts.recent_inflow_pesewas += m.inflow_pesewas;
    facts.recent_outflow_pesewas += m.outflow_pesewas;
  }
  // Asked for without a date window, unlike the sums above, so debts older than the two windows
  // can count as well.
  auto owed = store_.ReceivablesByDueDate(company_id);
  if (!owed.ok()) return owed.status();
  facts.receivables = std::move(owed).value();
  return ScoreHealth(facts, today);
}

}  // namespace lumeno::reports
