// GET /analytics/*: the analytics page's figures; GET /reports/currency-gain-loss. Both need
// ViewReports (in the route table).

#include "reports/report_routes.h"

#include "http/envelope.h"
#include "http/json_input.h"

namespace lumeno::reports {
namespace {

using domain::Permission;
using nlohmann::json;

// An empty value counts as not given, so "fromDate=" with nothing after it gets the service's
// default date just as a request without it does.
std::optional<std::string> OptionalQuery(const http::Request& r, std::string_view name) {
  const auto text = r.Query(name);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

json SubScoreJson(const domain::SubScore& s) { return {{"name", s.name}, {"score", s.score}}; }

json HealthJson(const domain::HealthScore& h) {
  return {{"overallScore", h.overall_score},       {"revenue", SubScoreJson(h.revenue)},
          {"cashFlow", SubScoreJson(h.cash_flow)}, {"receivables", SubScoreJson(h.receivables)},
          {"growth", SubScoreJson(h.growth)},      {"recommendations", h.recommendations}};
}

// Past and forecast months share one array in the service's order; only isForecast tells them
// apart.
json TrendJson(const std::vector<SalesTrendPoint>& points) {
  // Starting from an explicit array makes an empty result come out as [] and not as null; the
  // other list builders here do the same.
  json periods = json::array();
  for (const auto& p : points) {
    periods.push_back({{"period", p.period},
                       {"revenuePesewas", p.revenue_pesewas},
                       {"isForecast", p.is_forecast}});
  }
  // The outer braces hold one key and value pair, which the JSON library turns into an object,
  // {"periods": [...]}, and not into a nested array.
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
    // A region without a value is named only here, so the service's rows still tell "no region"
    // from a region's name.
    list.push_back({{"region", g.region.value_or("Unspecified")},
                    {"revenuePesewas", g.revenue_pesewas},
                    {"partyCount", g.party_count}});
  }
  return {{"regions", list}};
}

// Unlike the sales trend, these points carry no forecast flag, since each of them is a projection.
json CashFlowJson(const std::vector<CashFlowPoint>& points) {
  json periods = json::array();
  for (const auto& p : points) {
    periods.push_back({{"period", p.period},
                       {"projectedInflowPesewas", p.projected_inflow_pesewas},
                       {"projectedOutflowPesewas", p.projected_outflow_pesewas},
                       {"netPesewas", p.net_pesewas}});
  }
  return {{"periods", periods}};
}

// Turns a service result into a response: a failed one becomes its error, and to_json runs only on
// a value that is present.
template <typename T, typename ToJson>
http::Response Answer(const StatusOr<T>& result, ToJson to_json) {
  if (!result.ok()) return http::Error(result.status());
  return http::Ok(to_json(*result));
}

// `compute(company_id)` for the caller's company.
template <typename Compute>
http::Response ForCompany(const http::Request& r, const auth::Guard& guard, Compute compute) {
  // The company comes from the guard's actor and not from a query parameter, and compute does not
  // run when the guard refuses the request.
  auto actor = guard.Company(r);
  if (!actor.ok()) return http::Error(actor.status());
  return compute(actor->company_id);
}

// `compute(company_id, period)` for the caller's company over the period asked for ("fromDate",
// "toDate"; the service's default when left out).
template <typename Compute>
http::Response ForPeriod(const http::Request& r, const auth::Guard& guard,
                         AnalyticsService& analytics, Compute compute) {
  // The lambda may capture by reference because ForCompany calls it before returning. The order of
  // checks is fixed by the nesting: first the guard, then the dates, then whatever compute reads
  // for itself, so a bad date is reported ahead of a bad "top".
  return ForCompany(r, guard, [&](const std::string& company_id) {
    auto period = analytics.Period(OptionalQuery(r, "fromDate"), OptionalQuery(r, "toDate"));
    if (!period.ok()) return http::Error(period.status());
    return compute(company_id, *period);
  });
}

// The `top` (8 unless asked) largest of a period, listed by `list`.
template <typename Rows, typename ToJson>
http::Response TopOfPeriod(
    const http::Request& r, const auth::Guard& guard, AnalyticsService& analytics,
    StatusOr<Rows> (AnalyticsService::*list)(const std::string&, const AnalyticsPeriod&, int64_t),
    ToJson to_json) {
  // Rows is deduced from the method pointer, which lets one body serve both top lists; a method
  // passed here must have exactly this signature, and to_json must accept its rows.
  return ForPeriod(r, guard, analytics, [&](const std::string& company_id, const auto& period) {
    // The number is passed on as asked. The upper limit is the service's to apply, so top=80
    // reaches it as 80 and is cut to 50 there.
    auto top = http::WholeQuery(r, "top", 8);
    if (!top.ok()) return http::Error(top.status());
    // The parentheses around analytics.*list are required, since a call binds tighter than the .*
    // operator.
    return Answer((analytics.*list)(company_id, period, *top), to_json);
  });
}

// Amounts go out as whole minor units and pesewas, while the two rates are floating-point. The
// total loss is a positive size, so a client gets the net by subtracting it from the gain.
json GainLossJson(const GainLossReport& report) {
  json entries = json::array();
  for (const auto& e : report.entries) {
    entries.push_back({{"id", e.payment_id},
                       {"date", e.date},
                       {"partyName", e.party_name},
                       {"invoiceNumber", e.invoice_number},
                       {"currencyCode", e.currency_code},
                       {"foreignAmountMinorUnits", e.foreign_amount_minor_units},
                       {"invoiceRate", e.invoice_rate},
                       {"paymentRate", e.payment_rate},
                       {"gainLossPesewas", e.gain_loss_pesewas}});
  }
  return {{"entries", entries},
          {"totalGainPesewas", report.total_gain_pesewas},
          {"totalLossPesewas", report.total_loss_pesewas},
          {"netGainLossPesewas", report.net_gain_loss_pesewas}};
}

}  // namespace

// The handlers hold the guard and the services by reference, so these must outlive the router's
// use of them. The inner lambdas capture everything by reference, the request included, which
// works because they run within the handler's own call.
void AddReportRoutes(http::Router& router, const auth::Guard& guard, AnalyticsService& analytics,
                     ExchangeGainLossReport& gain_loss) {
  router.Add("GET", "/api/v1/analytics/health-score", [&guard, &analytics](http::Request& r) {
    return ForCompany(r, guard, [&](const std::string& company_id) {
      return Answer(analytics.Health(company_id), HealthJson);
    });
  });

  router.Add("GET", "/api/v1/analytics/sales-trends", [&guard, &analytics](http::Request& r) {
    return ForPeriod(r, guard, analytics, [&](const std::string& company_id, const auto& period) {
      const auto granularity = r.Query("granularity");
      // Leaving the granularity out means monthly. The match is exact, so "monthly" in lower case
      // is refused with a validation error.
      if (!granularity.empty() && granularity != "Monthly") {
        return http::Error(ValidationError("granularity must be Monthly"));
      }
      // Three forecast months unless asked; a count that reads as a number but that the service
      // refuses comes back as an error through Answer.
      auto forecast = http::WholeQuery(r, "forecastPeriods", 3);
      if (!forecast.ok()) return http::Error(forecast.status());
      return Answer(analytics.SalesTrends(company_id, period, *forecast), TrendJson);
    });
  });

  router.Add("GET", "/api/v1/analytics/top-customers", [&guard, &analytics](http::Request& r) {
    return TopOfPeriod(r, guard, analytics, &AnalyticsService::TopCustomers, CustomersJson);
  });

  router.Add("GET", "/api/v1/analytics/top-products", [&guard, &analytics](http::Request& r) {
    return TopOfPeriod(r, guard, analytics, &AnalyticsService::TopProducts, ProductsJson);
  });

  router.Add("GET", "/api/v1/analytics/revenue-by-region", [&guard, &analytics](http::Request& r) {
    // There is no "top" here: every region row the service returns is sent.
    return ForPeriod(r, guard, analytics, [&](const std::string& company_id, const auto& period) {
      return Answer(analytics.RevenueByRegion(company_id, period), RegionsJson);
    });
  });

  router.Add("GET", "/api/v1/analytics/cash-flow-forecast", [&guard, &analytics](http::Request& r) {
    // Takes no dates, because the forecast starts from the current month; only the number of
    // months ahead can be chosen, six by default.
    return ForCompany(r, guard, [&](const std::string& company_id) {
      auto months = http::WholeQuery(r, "forecastMonths", 6);
      if (!months.ok()) return http::Error(months.status());
      return Answer(analytics.CashFlowForecast(company_id, *months), CashFlowJson);
    });
  });

  router.Add("GET", "/api/v1/reports/currency-gain-loss", [&guard, &gain_loss](http::Request& r) {
    // This route names its permission to the guard directly, in the same call that finds the
    // company.
    auto actor = guard.Company(r, Permission::kViewReports);
    if (!actor.ok()) return http::Error(actor.status());
    // Both dates go on exactly as given, with no default period as in the analytics calls; Build
    // checks them and its validation error becomes the answer.
    auto report = gain_loss.Build(actor->company_id, std::string(r.Query("fromDate")),
                                  std::string(r.Query("toDate")));
    if (!report.ok()) return http::Error(report.status());
    return http::Ok(GainLossJson(*report));
  });
}

}  // namespace lumeno::reports
