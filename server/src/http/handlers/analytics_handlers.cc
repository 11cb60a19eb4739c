// GET /analytics/*: the analytics page's figures (ViewReports, in the route table).

#include "http/envelope.h"
#include "http/handlers/routes.h"
#include "http/json_input.h"

namespace lumeno::http {
namespace {

using nlohmann::json;

std::optional<std::string> OptionalQuery(const Request& r, std::string_view name) {
  const auto text = r.Query(name);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

StatusOr<domain::AnalyticsPeriod> ReadPeriod(const Request& r, const Services& s) {
  return s.analytics.Period(OptionalQuery(r, "fromDate"), OptionalQuery(r, "toDate"));
}

json SubScoreJson(const domain::SubScore& s) { return {{"name", s.name}, {"score", s.score}}; }

json HealthJson(const domain::HealthScore& h) {
  return {{"overallScore", h.overall_score},       {"revenue", SubScoreJson(h.revenue)},
          {"cashFlow", SubScoreJson(h.cash_flow)}, {"receivables", SubScoreJson(h.receivables)},
          {"growth", SubScoreJson(h.growth)},      {"recommendations", h.recommendations}};
}

json TrendJson(const std::vector<domain::SalesTrendPoint>& points) {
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

template <typename T, typename ToJson>
Response Answer(const StatusOr<T>& result, ToJson to_json) {
  if (!result.ok()) return Error(result.status());
  return Ok(to_json(*result));
}

}  // namespace

void RegisterAnalyticsRoutes(Router& router, const Services& s) {
  router.Add("GET", "/api/v1/analytics/health-score", [&s](Request& r) {
    auto actor = s.guard.Company(r);
    if (!actor.ok()) return Error(actor.status());
    return Answer(s.analytics.Health(actor->company_id), HealthJson);
  });

  router.Add("GET", "/api/v1/analytics/sales-trends", [&s](Request& r) {
    auto actor = s.guard.Company(r);
    if (!actor.ok()) return Error(actor.status());
    auto period = ReadPeriod(r, s);
    if (!period.ok()) return Error(period.status());
    const auto granularity = r.Query("granularity");
    if (!granularity.empty() && granularity != "Monthly") {
      return Error(ValidationError("granularity must be Monthly"));
    }
    auto forecast = WholeQuery(r, "forecastPeriods", 3);
    if (!forecast.ok()) return Error(forecast.status());
    return Answer(s.analytics.SalesTrends(actor->company_id, *period, *forecast), TrendJson);
  });

  router.Add("GET", "/api/v1/analytics/top-customers", [&s](Request& r) {
    auto actor = s.guard.Company(r);
    if (!actor.ok()) return Error(actor.status());
    auto period = ReadPeriod(r, s);
    if (!period.ok()) return Error(period.status());
    auto top = WholeQuery(r, "top", 8);
    if (!top.ok()) return Error(top.status());
    return Answer(s.analytics.TopCustomers(actor->company_id, *period, *top), CustomersJson);
  });

  router.Add("GET", "/api/v1/analytics/top-products", [&s](Request& r) {
    auto actor = s.guard.Company(r);
    if (!actor.ok()) return Error(actor.status());
    auto period = ReadPeriod(r, s);
    if (!period.ok()) return Error(period.status());
    auto top = WholeQuery(r, "top", 8);
    if (!top.ok()) return Error(top.status());
    return Answer(s.analytics.TopProducts(actor->company_id, *period, *top), ProductsJson);
  });

  router.Add("GET", "/api/v1/analytics/revenue-by-region", [&s](Request& r) {
    auto actor = s.guard.Company(r);
    if (!actor.ok()) return Error(actor.status());
    auto period = ReadPeriod(r, s);
    if (!period.ok()) return Error(period.status());
    return Answer(s.analytics.RevenueByRegion(actor->company_id, *period), RegionsJson);
  });

  router.Add("GET", "/api/v1/analytics/cash-flow-forecast", [&s](Request& r) {
    auto actor = s.guard.Company(r);
    if (!actor.ok()) return Error(actor.status());
    auto months = WholeQuery(r, "forecastMonths", 6);
    if (!months.ok()) return Error(months.status());
    return Answer(s.analytics.CashFlowForecast(actor->company_id, *months), CashFlowJson);
  });
}

}  // namespace lumeno::http
