import { useQuery } from "@tanstack/react-query";
import { z } from "zod";
import { envelopeData, type ApiEnvelope } from "@api/envelope";
import { apiClient } from "@api/session";

// The analytics page's six service calls, each answer checked against its schema. A failure
// becomes an Error with the service's first message or the call's fallback text; the page shows
// its own card for it. Analytics live on the service only (they need a connection).

export const ANALYTICS_FAILURES = {
  healthScore: "Failed to fetch health score",
  salesTrends: "Failed to fetch sales trends",
  topCustomers: "Failed to fetch top customers",
  topProducts: "Failed to fetch top products",
  revenueByRegion: "Failed to fetch revenue by region",
  cashFlowForecast: "Failed to fetch cash flow forecast",
} as const;

const subScoreSchema = z.object({ name: z.string(), score: z.number() });

const healthScoreSchema = z.object({
  overallScore: z.number(),
  revenue: subScoreSchema,
  cashFlow: subScoreSchema,
  receivables: subScoreSchema,
  growth: subScoreSchema,
  recommendations: z.array(z.string()).nullish(),
});
export type HealthScore = z.infer<typeof healthScoreSchema>;

const salesTrendsSchema = z.object({
  periods: z.array(
    z.object({ period: z.string(), revenuePesewas: z.number(), isForecast: z.boolean() }),
  ),
});
export type SalesTrendPeriod = z.infer<typeof salesTrendsSchema>["periods"][number];

const topCustomersSchema = z.object({
  customers: z.array(
    z.object({ name: z.string(), revenuePesewas: z.number(), invoiceCount: z.number() }),
  ),
});

const topProductsSchema = z.object({
  products: z.array(
    z.object({ name: z.string(), revenuePesewas: z.number(), quantitySold: z.number() }),
  ),
});

const regionsSchema = z.object({
  regions: z.array(
    z.object({ region: z.string(), revenuePesewas: z.number(), partyCount: z.number() }),
  ),
});
export type RegionRevenue = z.infer<typeof regionsSchema>["regions"][number];

const cashFlowSchema = z.object({
  periods: z.array(
    z.object({
      period: z.string(),
      projectedInflowPesewas: z.number(),
      projectedOutflowPesewas: z.number(),
      netPesewas: z.number(),
    }),
  ),
});
export type CashFlowPeriod = z.infer<typeof cashFlowSchema>["periods"][number];

/** The dates of the analytics period, both "YYYY-MM-DD" local dates. */
export interface AnalyticsPeriod {
  fromDate: string;
  toDate: string;
}

async function call<T extends z.ZodType>(
  path: string,
  params: Record<string, string>,
  schema: T,
  fallback: string,
): Promise<z.infer<T>> {
  const query = new URLSearchParams(params).toString();
  let envelope: ApiEnvelope;
  try {
    envelope = await apiClient.get(query ? `${path}?${query}` : path);
  } catch {
    throw new Error(fallback);
  }
  return envelopeData(envelope, schema, fallback);
}

export const analyticsKeys = {
  healthScore: ["analytics-health-score"] as const,
  salesTrends: (p: AnalyticsPeriod) => ["analytics-sales-trends", p.fromDate, p.toDate] as const,
  topCustomers: (p: AnalyticsPeriod) => ["analytics-top-customers", p.fromDate, p.toDate] as const,
  topProducts: (p: AnalyticsPeriod) => ["analytics-top-products", p.fromDate, p.toDate] as const,
  revenueByRegion: (p: AnalyticsPeriod) =>
    ["analytics-revenue-by-region", p.fromDate, p.toDate] as const,
  cashFlowForecast: ["analytics-cash-flow-forecast"] as const,
};

/** The list lengths and forecast horizons the page asks for. */
export const TOP_COUNT = 8;
export const SALES_FORECAST_PERIODS = 3;
export const CASH_FORECAST_MONTHS = 6;

export function useHealthScore() {
  return useQuery({
    queryKey: analyticsKeys.healthScore,
    queryFn: () =>
      call("/analytics/health-score", {}, healthScoreSchema, ANALYTICS_FAILURES.healthScore),
  });
}

export function useSalesTrends(period: AnalyticsPeriod, enabled: boolean) {
  return useQuery({
    queryKey: analyticsKeys.salesTrends(period),
    queryFn: () =>
      call(
        "/analytics/sales-trends",
        {
          ...period,
          granularity: "Monthly",
          forecastPeriods: String(SALES_FORECAST_PERIODS),
        },
        salesTrendsSchema,
        ANALYTICS_FAILURES.salesTrends,
      ),
    enabled,
  });
}

export function useTopCustomers(period: AnalyticsPeriod, enabled: boolean) {
  return useQuery({
    queryKey: analyticsKeys.topCustomers(period),
    queryFn: () =>
      call(
        "/analytics/top-customers",
        { ...period, top: String(TOP_COUNT) },
        topCustomersSchema,
        ANALYTICS_FAILURES.topCustomers,
      ),
    enabled,
  });
}

export function useTopProducts(period: AnalyticsPeriod, enabled: boolean) {
  return useQuery({
    queryKey: analyticsKeys.topProducts(period),
    queryFn: () =>
      call(
        "/analytics/top-products",
        { ...period, top: String(TOP_COUNT) },
        topProductsSchema,
        ANALYTICS_FAILURES.topProducts,
      ),
    enabled,
  });
}

export function useRevenueByRegion(period: AnalyticsPeriod, enabled: boolean) {
  return useQuery({
    queryKey: analyticsKeys.revenueByRegion(period),
    queryFn: () =>
      call(
        "/analytics/revenue-by-region",
        { ...period },
        regionsSchema,
        ANALYTICS_FAILURES.revenueByRegion,
      ),
    enabled,
  });
}

export function useCashFlowForecast() {
  return useQuery({
    queryKey: analyticsKeys.cashFlowForecast,
    queryFn: () =>
      call(
        "/analytics/cash-flow-forecast",
        { forecastMonths: String(CASH_FORECAST_MONTHS) },
        cashFlowSchema,
        ANALYTICS_FAILURES.cashFlowForecast,
      ),
  });
}
