#pragma once

// The analytics page's figures from the company's documents, payments and expenses: sales per
// month with a forecast, the top customers and products, sales per region, the cash-flow forecast
// and the health score (docs/analytics.md). "Today" is the UTC date, Ghana's. Permission checks
// happen before these calls. Thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "domain/analytics.h"
#include "domain/health_score.h"
#include "storage/analytics_store.h"

namespace lumeno::reports {

// Dates from `from_date` to `to_date`, both included.
struct AnalyticsPeriod {
  std::string from_date;
  std::string to_date;
};

struct SalesTrendPoint {
  std::string period;  // "YYYY-MM"
  int64_t revenue_pesewas = 0;
  bool is_forecast = false;
};

struct CashFlowPoint {
  std::string period;  // "YYYY-MM"
  int64_t projected_inflow_pesewas = 0;
  int64_t projected_outflow_pesewas = 0;
  int64_t net_pesewas = 0;
};

// The bounds of what a caller may ask for.
inline constexpr int64_t kMaxAnalyticsTop = 50;     // larger lists are cut to this
inline constexpr int64_t kMaxForecastPeriods = 24;  // months ahead
inline constexpr int64_t kMaxAnalyticsPeriodMonths = 240;
// The cash-flow forecast fits the last this many whole months.
inline constexpr int64_t kCashHistoryMonths = 12;

class AnalyticsService {
 public:
  AnalyticsService(storage::AnalyticsStore& store, const Clock& clock)
      : store_(store), clock_(clock) {}

  // The period of the given dates; an absent date is the default's: from the first day of the
  // month six months before the current one, to today.
  StatusOr<AnalyticsPeriod> Period(const std::optional<std::string>& from_date,
                                   const std::optional<std::string>& to_date) const;
  // Each month of the period, then `forecast_periods` months after it (0 to 24) on the
  // straight line through the whole months of the period.
  StatusOr<std::vector<SalesTrendPoint>> SalesTrends(const std::string& company_id,
                                                     const AnalyticsPeriod& period,
                                                     int64_t forecast_periods);
  // `top` at least 1; above kMaxAnalyticsTop it is cut to it.
  StatusOr<std::vector<domain::CustomerRevenue>> TopCustomers(const std::string& company_id,
                                                              const AnalyticsPeriod& period,
                                                              int64_t top);
  StatusOr<std::vector<domain::ProductRevenue>> TopProducts(const std::string& company_id,
                                                            const AnalyticsPeriod& period,
                                                            int64_t top);
  StatusOr<std::vector<domain::RegionRevenue>> RevenueByRegion(const std::string& company_id,
                                                               const AnalyticsPeriod& period);
  // The `months` months after the current one (1 to 24); none when fewer than two whole months of
  // cash movements precede the current month.
  StatusOr<std::vector<CashFlowPoint>> CashFlowForecast(const std::string& company_id,
                                                        int64_t months);
  StatusOr<domain::HealthScore> Health(const std::string& company_id);

 private:
  std::string Today() const;

  storage::AnalyticsStore& store_;
  const Clock& clock_;
};

}  // namespace lumeno::reports
