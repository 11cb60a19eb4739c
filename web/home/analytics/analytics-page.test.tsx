import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { AnalyticsPage } from "./analytics-page";

const requested: string[] = [];
vi.mock("@api/session", () => ({
  apiClient: {
    get: (path: string) => {
      requested.push(path);
      if (path.startsWith("/analytics/health-score")) return Promise.reject(new Error("offline"));
      if (path.startsWith("/analytics/top-customers")) {
        return Promise.resolve({ success: true, data: { customers: [] } });
      }
      if (path.startsWith("/analytics/revenue-by-region")) {
        return Promise.resolve({
          success: false,
          errors: [{ code: "FORBIDDEN", message: "You do not have permission" }],
        });
      }
      if (path.startsWith("/analytics/cash-flow-forecast")) {
        return Promise.resolve({ success: true, data: { periods: [] } });
      }
      if (path.startsWith("/analytics/top-products")) {
        return Promise.resolve({ success: true, data: { products: [] } });
      }
      return Promise.resolve({ success: true, data: { periods: [] } });
    },
  },
}));

beforeEach(() => {
  requested.length = 0;
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 11, 15, 9));
});
afterEach(() => {
  vi.useRealTimers();
});

function widget(title: string): HTMLElement {
  const card = document.querySelector<HTMLElement>(`[data-widget="${title}"]`);
  if (!card) throw new Error(`no widget ${title}`);
  return card;
}

it("asks for the default period and shows each widget's own outcome", async () => {
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={cache}>
      <AnalyticsPage />
    </QueryClientProvider>,
  );
  expect(screen.getByRole("heading", { name: "Analytics" })).toBeTruthy();
  expect(screen.getByLabelText<HTMLInputElement>("From date").value).toBe("2026-06-01");
  expect(screen.getByLabelText<HTMLInputElement>("To date").value).toBe("2026-12-15");

  // The failed widgets show their failure cards; the others are unaffected.
  const health = widget("Business Health Score");
  expect(
    await within(health).findByText("Connect to the internet to view analytics."),
  ).toBeTruthy();
  expect(within(health).getByRole("heading").textContent).toBe("Business Health");
  const regions = widget("Revenue by Region");
  expect(
    await within(regions).findByText("Connect to the internet to view analytics."),
  ).toBeTruthy();
  expect(within(regions).getByRole("heading").textContent).toBe("Revenue by Region");
  expect(
    await within(widget("Top Customers")).findByText("No sales data for this period."),
  ).toBeTruthy();
  expect(
    await within(widget("Top Products")).findByText("No sales data for this period."),
  ).toBeTruthy();
  expect(
    await within(widget("Cash Flow Forecast")).findByText("Not enough data for forecast."),
  ).toBeTruthy();

  const period = "fromDate=2026-06-01&toDate=2026-12-15";
  expect(requested.sort()).toEqual(
    [
      "/analytics/cash-flow-forecast?forecastMonths=6",
      "/analytics/health-score",
      `/analytics/revenue-by-region?${period}`,
      `/analytics/sales-trends?${period}&granularity=Monthly&forecastPeriods=3`,
      `/analytics/top-customers?${period}&top=8`,
      `/analytics/top-products?${period}&top=8`,
    ].sort(),
  );
});
