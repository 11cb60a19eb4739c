import { useState } from "react";
import { DateInput } from "@ui/date";
import { CashFlowChart, RankingChart, RegionChart, SalesTrendsChart } from "./analytics-charts";
import {
  useCashFlowForecast,
  useRevenueByRegion,
  useSalesTrends,
  useTopCustomers,
  useTopProducts,
  type AnalyticsPeriod,
} from "./analytics-data";
import { defaultAnalyticsPeriod, isCompletePeriod } from "./analytics-format";
import { HealthScoreCard } from "./health-score-card";
import { EmptyChart, WidgetCard } from "./widget-card";

const NO_SALES = "No sales data for this period.";
const PERIOD_ORDER_MESSAGE = "Choose a start date on or before the end date.";

/** "/analytics": the service's analytics of the business as charts; it needs a connection. */
export function AnalyticsPage() {
  const [period, setPeriod] = useState<AnalyticsPeriod>(() => defaultAnalyticsPeriod());
  const ready = isCompletePeriod(period);
  const trends = useSalesTrends(period, ready);
  const customers = useTopCustomers(period, ready);
  const products = useTopProducts(period, ready);
  const regions = useRevenueByRegion(period, ready);
  const cashFlow = useCashFlowForecast();

  return (
    <div className="flex flex-col gap-6">
      <div className="flex flex-wrap items-center justify-between gap-4">
        <h1 className="text-2xl font-semibold">Analytics</h1>
        <div className="flex items-center gap-2 text-sm">
          <DateInput
            aria-label="From date"
            className="w-40"
            value={period.fromDate}
            onValueChange={(fromDate) => setPeriod((p) => ({ ...p, fromDate }))}
          />
          <span className="text-muted-foreground">to</span>
          <DateInput
            aria-label="To date"
            className="w-40"
            value={period.toDate}
            onValueChange={(toDate) => setPeriod((p) => ({ ...p, toDate }))}
          />
        </div>
      </div>
      {period.fromDate > period.toDate && period.toDate !== "" && (
        <p role="alert" className="-mt-4 text-right text-sm text-destructive">
          {PERIOD_ORDER_MESSAGE}
        </p>
      )}

      <HealthScoreCard />

      <WidgetCard title="Sales Trends" query={trends}>
        {(data) => <SalesTrendsChart periods={data.periods} />}
      </WidgetCard>

      <div className="grid gap-6 lg:grid-cols-2">
        <WidgetCard title="Top Customers" query={customers}>
          {(data) =>
            data.customers.length === 0 ? (
              <EmptyChart text={NO_SALES} />
            ) : (
              <RankingChart rows={data.customers} />
            )
          }
        </WidgetCard>
        <WidgetCard title="Top Products" query={products}>
          {(data) =>
            data.products.length === 0 ? (
              <EmptyChart text={NO_SALES} />
            ) : (
              <RankingChart rows={data.products} />
            )
          }
        </WidgetCard>
      </div>

      <WidgetCard title="Revenue by Region" query={regions}>
        {(data) =>
          data.regions.length === 0 ? (
            <EmptyChart text="No regional data available." />
          ) : (
            <RegionChart regions={data.regions} />
          )
        }
      </WidgetCard>

      <WidgetCard title="Cash Flow Forecast" query={cashFlow} placeholderHeight={280}>
        {(data) =>
          data.periods.length === 0 ? (
            <EmptyChart text="Not enough data for forecast." />
          ) : (
            <CashFlowChart periods={data.periods} />
          )
        }
      </WidgetCard>
    </div>
  );
}
