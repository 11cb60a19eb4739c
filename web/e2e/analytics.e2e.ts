import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { sharedService, ownerWithCompany, signInAt } from "./sign-in";

const at = "2026-01-01T09:00:00.000Z";
const phone = "0204200001";

function pad(n: number): string {
  return String(n).padStart(2, "0");
}

/** The day `day` of the month `months` away from this one (UTC, the service's calendar). */
function inMonth(months: number, day: number): string {
  const now = new Date();
  const d = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth() + months, day));
  return `${String(d.getUTCFullYear())}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())}`;
}

function change(entityType: string, entityId: string, payload: Record<string, unknown>) {
  return {
    entityType,
    entityId,
    operation: "create",
    clientTimestamp: at,
    payload: { ...payload, id: entityId, createdAt: at, updatedAt: at },
  };
}

/** A one-line sale invoice without levies, so its figures add up. */
function invoice(
  id: string,
  party: string,
  date: string,
  item: string,
  quantity: number,
  price: number,
  paid: number,
  status: string,
) {
  const total = quantity * price;
  return change("invoice", id, {
    documentType: "SaleInvoice",
    invoiceNumber: id,
    partyId: party,
    invoiceDate: date,
    subtotalPesewas: total,
    totalPesewas: total,
    paidPesewas: paid,
    balancePesewas: total - paid,
    status,
    createdByUserId: "",
    lineItems: [
      {
        id: `${id}-l1`,
        itemId: item,
        description: "Goods",
        quantity,
        unitPricePesewas: price,
        totalPesewas: total,
        createdAt: at,
        updatedAt: at,
      },
    ],
  });
}

/** A payment of Ama's; against `invoiceId` when given (a document's paid amount is its payments'). */
function payment(id: string, direction: string, amount: number, date: string, invoiceId?: string) {
  return change("payment", id, {
    direction,
    partyId: "party-a",
    ...(invoiceId ? { invoiceId } : {}),
    accountId: "account-1",
    amountPesewas: amount,
    paymentDate: date,
    paymentMethod: "Cash",
    createdByUserId: "",
  });
}

/** The tooltip's text after pointing at `target`. */
async function tooltipOf(page: Page, target: ReturnType<Page["locator"]>): Promise<string> {
  await target.hover({ force: true });
  const tip = page.locator(".recharts-tooltip-wrapper").filter({ hasText: "GHS" });
  await tip.first().waitFor();
  return (await tip.first().textContent()) ?? "";
}

function widget(page: Page, title: string) {
  return page.locator(`[data-widget="${title}"]`);
}

describe("the analytics page", () => {
  let browser: Browser;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;

  beforeAll(async () => {
    browser = await launchBrowser();
    page = await (await browser.newContext({ viewport: { width: 1280, height: 900 } })).newPage();
    ({ owner, companyId } = await ownerWithCompany(
      page,
      sharedService(),
      phone,
      "Kwame Provisions",
    ));
    // Two months back 30,000 of oil to Kofi; last month 50,000 of rice to Ama, paid. Cash: 20,000
    // in two months back; 40,000 in and 50,000 out last month.
    const pushed = await callApi<{ rejected: unknown[] }>(
      page,
      "POST",
      "/sync/push",
      {
        deviceId: "e2e-analytics",
        changes: [
          change("party", "party-a", {
            name: "Ama Serwaa",
            type: "Customer",
            region: "Greater Accra",
          }),
          change("party", "party-b", { name: "Kofi Mensah", type: "Customer", region: "Ashanti" }),
          change("item", "item-1", {
            name: "Premium Jasmine Rice 25kg",
            type: "Product",
            salePricePesewas: 25000,
          }),
          change("item", "item-2", {
            name: "Cooking Oil",
            type: "Product",
            salePricePesewas: 10000,
          }),
          invoice("inv-1", "party-a", inMonth(-1, 1), "item-1", 2, 25000, 50000, "Paid"),
          invoice("inv-2", "party-b", inMonth(-2, 15), "item-2", 3, 10000, 0, "Sent"),
          invoice("inv-draft", "party-b", inMonth(-1, 2), "item-2", 9, 10000, 0, "Draft"),
          // Ama's invoice is paid by a deposit and most of last month's takings.
          payment("pay-1", "In", 20000, inMonth(-2, 10), "inv-1"),
          payment("pay-2", "In", 30000, inMonth(-1, 10), "inv-1"),
          payment("pay-2b", "In", 10000, inMonth(-1, 10)),
          payment("pay-3", "Out", 50000, inMonth(-1, 12)),
        ],
      },
      { ...owner.auth, "X-Company-Id": companyId },
    );
    expect(pushed.status).toBe(200);
    expect(pushed.envelope.data.rejected).toEqual([]);
    await signInAt(page, sharedService(), phone, "/analytics");
    await page.waitForSelector("h1:has-text('Analytics')");
  });
  afterAll(async () => {
    await browser.close();
  });

  it("draws the service's figures for the default period", async () => {
    // Collected 50,000 of 80,000 (63); 60,000 in for 50,000 out (60); nothing overdue (100);
    // sales where there were none before (100): 323 / 4 = 80.75.
    const health = widget(page, "Business Health Score");
    await health.locator("[aria-label='Overall score 81']").waitFor();
    expect(await health.locator("[aria-label='Overall score 81']").getAttribute("data-tone")).toBe(
      "green",
    );
    for (const text of [
      "Revenue Collection",
      "63",
      "Cash Flow",
      "60",
      "Receivables",
      "Sales Growth",
    ]) {
      await health.getByText(text, { exact: true }).first().waitFor();
    }

    const trends = widget(page, "Sales Trends");
    await trends.locator(".recharts-line").first().waitFor();
    await trends.getByText("Actual", { exact: true }).waitFor();
    await trends.getByText("Forecast", { exact: true }).waitFor();
    const legendLine = (name: string) =>
      trends.locator(".recharts-legend-item", { hasText: name }).locator("line");
    await expect(legendLine("Forecast").getAttribute("stroke-dasharray")).resolves.toBe("6 4");
    await expect(legendLine("Actual").getAttribute("stroke-dasharray")).resolves.toBeNull();
    // The default period has seven months; last month is the sixth point of the solid line.
    const actualDots = trends.locator(".recharts-line-dots").first().locator("circle");
    await expect(actualDots.count()).resolves.toBe(7);
    expect(await tooltipOf(page, actualDots.nth(5))).toContain("Actual: GHS 500.00");
    expect(await tooltipOf(page, actualDots.nth(4))).toContain("Actual: GHS 300.00");

    const customers = widget(page, "Top Customers");
    await customers.getByText("Ama Serwaa").waitFor();
    await customers.getByText("Kofi Mensah").waitFor();
    const customerBars = customers.locator(".recharts-bar-rectangle path");
    await expect(customerBars.first().getAttribute("fill")).resolves.toBe("#2563eb");
    await expect(customerBars.nth(1).getAttribute("fill")).resolves.toBe("#16a34a");
    const first = await tooltipOf(page, customerBars.first());
    expect(first).toContain("Ama Serwaa");
    expect(first).toContain("GHS 500.00");

    const products = widget(page, "Top Products");
    await products.getByText("Premium Jasmine...").waitFor();
    await products.getByText("Cooking Oil").waitFor();

    const regions = widget(page, "Revenue by Region");
    await regions.getByText("Ashanti").waitFor();
    const region = await tooltipOf(page, regions.locator(".recharts-bar-rectangle path").first());
    expect(region).toContain("Greater Accra");
    expect(region).toContain("Revenue: GHS 500.00");

    // Inflow 20,000 then 40,000 rises to 80,000 next month; outflow 0 then 50,000 to 150,000.
    const cash = widget(page, "Cash Flow Forecast");
    for (const series of ["Inflow", "Outflow", "Net"]) {
      await cash.getByText(series, { exact: true }).waitFor();
    }
    const netDots = cash.locator(".recharts-line-dots circle");
    await expect(netDots.count()).resolves.toBe(6);
    const next = await tooltipOf(page, netDots.first());
    expect(next).toContain("Inflow: GHS 800.00");
    expect(next).toContain("Outflow: GHS 1500.00");
    expect(next).toContain("Net: GHS -700.00");

    await page.screenshot({ path: "test-results/analytics-light.png", fullPage: true });
    await page.evaluate(() => localStorage.setItem("lumeno-theme", "dark"));
    await page.reload();
    await widget(page, "Top Customers").getByText("Ama Serwaa").waitFor();
    await page.screenshot({ path: "test-results/analytics-dark.png", fullPage: true });
    await page.evaluate(() => localStorage.setItem("lumeno-theme", "light"));
  });

  it("asks again for a new period and shows the empty texts", async () => {
    await page.reload();
    await page.fill("[aria-label='From date']", "2020-01-01");
    await page.fill("[aria-label='To date']", "2020-03-31");
    await widget(page, "Top Customers").getByText("No sales data for this period.").waitFor();
    await widget(page, "Top Products").getByText("No sales data for this period.").waitFor();
    await widget(page, "Revenue by Region").getByText("No regional data available.").waitFor();
    await expect(widget(page, "Sales Trends").locator(".recharts-line").count()).resolves.toBe(2);
  });

  it("keeps the other widgets when one call fails", async () => {
    await page.route("**/api/v1/analytics/health-score", (route) => route.abort());
    await page.reload();
    const health = widget(page, "Business Health Score");
    await health.getByText("Connect to the internet to view analytics.").waitFor();
    await health.getByRole("heading", { name: "Business Health", exact: true }).waitFor();
    await widget(page, "Top Customers").getByText("Ama Serwaa").waitFor();
    await page.unroute("**/api/v1/analytics/health-score");
  });
});
