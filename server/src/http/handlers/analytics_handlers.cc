// GET /analytics/*: the analytics page's figures (ViewReports, in the route table).

#include "http/envelope.h"
#include "http/handlers/routes.h"
#include "http/json_input.h"

namespace lumeno::http {
namespace {

using nlohmann::json;

// Empty text becomes nullopt, so "?fromDate=" reaches the service as a date not given instead of
// as an empty date it would have to parse.
std::optional<std::string> OptionalQuery(const Request& r, std::string_view name) {
  const auto text = r.Query(name);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

json SubScoreJson(const domain::SubScore& s) { return {{"name", s.name}, {"score", s.score}}; }

// The four sub-scores share one shape, a name and a score, built by SubScoreJson; the
// recommendations are passed through as they stand.
json HealthJson(const domain::HealthScore& h) {
  return {{"overallScore", h.overall_score},       {"revenue", SubScoreJson(h.revenue)},
          {"cashFlow", SubScoreJson(h.cash_flow)}, {"receivables", SubScoreJson(h.receivables)},
          {"growth", SubScoreJson(h.growth)},      {"recommendations", h.recommendations}};
}

json TrendJson(const std::vector<domain::SalesTrendPoint>& points) {
  // Starting from json::array() matters for an empty result: the client then gets [] and not null.
  // The other list builders below do the same.
  json periods = json::array();
  for (const auto& p : points) {
    periods.push_back({{"period", p.period},
                       {"revenuePesewas", p.revenue_pesewas},
                       {"isForecast", p.is_forecast}});
  }
  return {{"periods", periods}};
}

json CustomersJson(const std::vector<domain::CustomerRevenue>& rows) {
  json list = json::array();
  for (const auto& c : rows) {
    list.push_back({{"name", c.name},
                    {"revenuePesewas", c.revenue_pesewas},
                    {"invoiceCount", c.invoice_count}});
  }
  return {{"customers", list}};
}

json ProductsJson(const std::vector<domain::ProductRevenue>& rows) {
  json list = json::array();
  for (const auto& p : rows) {
    list.push_back({{"name", p.name},
                    {"revenuePesewas", p.revenue_pesewas},
                    {"quantitySold", p.quantity_sold}});
  }
  return {{"products", list}};
}

// Parties without a region are grouped under one name.
json RegionsJson(const std::vector<domain::RegionRevenue>& rows) {
  json list = json::array();
  for (const auto& g : rows) {
    list.push_back({{"region", g.region.value_or("Unspecified")},
                    {"revenuePesewas", g.revenue_pesewas},
                    {"partyCount", g.party_count}});
  }
  return {{"regions", list}};
}

json CashFlowJson(const std::vector<domain::CashFlowPoint>& points) {
  json periods = json::array();
  for (const auto& p : points) {
    periods.push_back({{"period", p.period},
                       {"projectedInflowPesewas", p.projected_inflow_pesewas},
                       {"projectedOutflowPesewas", p.projected_outflow_pesewas},
                       {"netPesewas", p.net_pesewas}});
  }
  return {{"periods", periods}};
}

// The last step of each analytics call: a failed result becomes an error envelope, and `to_json`
// runs only on a result that holds a value. A new figure needs just its own converter from the
// service's type to JSON.
template <typename T, typename ToJson>
Response Answer(const StatusOr<T>& result, ToJson to_json) {
  if (!result.ok()) return Error(result.status());
  return Ok(to_json(*result));
}

// `compute(company_id)` for the caller's company.
template <typename Compute>
Response ForCompany(const Request& r, const Services& s, Compute compute) {
  // No permission is named here, so it comes from the route's row in the route table. A route
  // added to this group needs its row there as well.
  auto actor = s.guard.Company(r);
  if (!actor.ok()) return Error(actor.status());
  return compute(actor->company_id);
}

// `compute(company_id, period)` for the caller's company over the period asked for ("fromDate",
// "toDate"; the service's default when left out).
template <typename Compute>
Response ForPeriod(const Request& r, const Services& s, Compute compute) {
  // The caller is checked before the dates are read, so a request with both a bad token and a bad
  // date is answered for the token. Capturing by reference is sound because ForCompany runs the
  // lambda before it returns.
  return ForCompany(r, s, [&](const std::string& company_id) {
    auto period = s.analytics.Period(OptionalQuery(r, "fromDate"), OptionalQuery(r, "toDate"));
    if (!period.ok()) return Error(period.status());
    return compute(company_id, *period);
  });
}

// The `top` (8 unless asked) largest of a period, listed by `list`.
template <typename Rows, typename ToJson>
Response TopOfPeriod(const Request& r, const Services& s,
                     StatusOr<Rows> (domain::AnalyticsService::*list)(
                         const std::string&, const domain::AnalyticsPeriod&, int64_t),
                     ToJson to_json) {
  return ForPeriod(r, s, [&](const std::string& company_id, const auto& period) {
    auto top = WholeQuery(r, "top", 8);
    if (!top.ok()) return Error(top.status());
    // `list` points to a member function, which lets customers and products share this code. The
    // brackets around s.analytics.*list are needed because a call binds tighter than `.*`.
    return Answer((s.analytics.*list)(company_id, period, *top), to_json);
  });
}

}  // namespace

// Each handler keeps a reference to `s` and runs later, when a request arrives, so the Services
// object must outlive the router. The lambdas nested inside the handlers run within the request
// and may capture its locals.
void RegisterAnalyticsRoutes(Router& router, const Services& s) {
  router.Add("GET", "/api/v1/analytics/health-score", [&s](Request& r) {
    return ForCompany(r, s, [&](const std::string& company_id) {
      return Answer(s.analytics.Health(company_id), HealthJson);
    });
  });

  router.Add("GET", "/api/v1/analytics/sales-trends", [&s](Request& r) {
    return ForPeriod(r, s, [&](const std::string& company_id, const auto& period) {
      const auto granularity = r.Query("granularity");
      // The comparison is exact: a missing granularity or "Monthly" passes, while "monthly" is
      // refused. The accepted value is not handed to SalesTrends, so another granularity would
      // need a new argument there and not just a wider test here.
      if (!granularity.empty() && granularity != "Monthly") {
        return Error(ValidationError("granularity must be Monthly"));
      }
      // Read after the period, so a bad date is reported before a bad forecastPeriods. In the
      // answer, isForecast tells forecast points from the others.
      auto forecast = WholeQuery(r, "forecastPeriods", 3);
      if (!forecast.ok()) return Error(forecast.status());
      return Answer(s.analytics.SalesTrends(company_id, period, *forecast), TrendJson);
    });
  });

  router.Add("GET", "/api/v1/analytics/top-customers", [&s](Request& r) {
    return TopOfPeriod(r, s, &domain::AnalyticsService::TopCustomers, CustomersJson);
  });

  router.Add("GET", "/api/v1/analytics/top-products", [&s](Request& r) {
    return TopOfPeriod(r, s, &domain::AnalyticsService::TopProducts, ProductsJson);
  });

  router.Add("GET", "/api/v1/analytics/revenue-by-region", [&s](Request& r) {
    return ForPeriod(r, s, [&](const std::string& company_id, const auto& period) {
      return Answer(s.analytics.RevenueByRegion(company_id, period), RegionsJson);
    });
  });

  // Goes through ForCompany and not ForPeriod, so fromDate and toDate have no effect here; the
  // reach of the forecast is set by forecastMonths alone, 6 when it is left out.
  router.Add("GET", "/api/v1/analytics/cash-flow-forecast", [&s](Request& r) {
    return ForCompany(r, s, [&](const std::string& company_id) {
      auto months = WholeQuery(r, "forecastMonths", 6);
      if (!months.ok()) return Error(months.status());
      return Answer(s.analytics.CashFlowForecast(company_id, *months), CashFlowJson);
    });
  });
}

}  // namespace lumeno::http
