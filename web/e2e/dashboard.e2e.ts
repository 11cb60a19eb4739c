import { mkdirSync } from "node:fs";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { ownerWithCompany, signInAndSync } from "./sign-in";
import { removeServiceData, startOwnService, type OwnService } from "./own-service";
import { open, toast } from "./client-page";

// The home dashboard against a service of its own, which the last step stops: the figures come
// from the device's database and stay on screen without it.

const PHONE = "0204100001";
const SHOTS = "test-results";

const ymd = (d: Date) =>
  `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
const now = new Date();
// Mid-last-month: the invoice made then is outside this month's figures and long overdue.
const LAST_MONTH = ymd(new Date(now.getFullYear(), now.getMonth() - 1, 10));
const LAST_MONTH_DUE = ymd(new Date(now.getFullYear(), now.getMonth() - 1, 20));

async function choose(page: Page, field: string, text: string) {
  await page.fill(field, text);
  await page.click(`[role=option]:has-text('${text}')`);
}

const FIGURE_LABELS = [
  "Sales (This Month)",
  "Purchases (This Month)",
  "Receivables",
  "Payables",
  "Cash In (This Month)",
  "Cash Out (This Month)",
] as const;

/** Waits until the six cards read `expected`, in the order of FIGURE_LABELS. */
async function expectFigures(page: Page, expected: readonly string[]) {
  const read = () =>
    Promise.all(
      FIGURE_LABELS.map((label) =>
        page.getByRole("group", { name: label }).locator("[data-figure]").textContent(),
      ),
    );
  await expect.poll(read, { timeout: 15_000 }).toEqual(expected);
}

async function recordPayment(page: Page, amount: string) {
  await page.click("button:has-text('Record Payment')");
  await page.waitForSelector("[role=dialog] >> text=Outstanding balance:");
  await page.fill("#payment-amount", amount);
  await page.click("#payment-account");
  await page.click("[role=option]:has-text('Shop Till')");
  await page.click("[role=dialog] button:has-text('Record Payment')");
  await toast(page, "Payment recorded");
}

/** One line of `quantity` × Water Sachet at `price` for `party`, then the create button. */
async function fillDocument(page: Page, party: string, quantity: string, price: string) {
  await choose(page, "#doc-party", party);
  const row = page.locator("[data-testid=line-row]").first();
  await row.locator("input[role=combobox]").fill("Water Sachet");
  await page.click("[role=option]:has-text('Water Sachet')");
  await row.getByLabel("Quantity, line 1").fill(quantity);
  await row.getByLabel("Price, line 1").fill(price);
}

describe("the home dashboard in Chromium", () => {
  let service: OwnService;
  let browser: Browser;
  let page: Page;
  let owner: ApiUser;
  let companyId = "";
  let overdueId = "";
  let accountId = "";
  const api = <T>(method: string, path: string, body?: unknown) =>
    callApi<T>(page, method, path, body, { ...owner.auth, "X-Company-Id": companyId });

  beforeAll(async () => {
    mkdirSync(SHOTS, { recursive: true });
    service = await startOwnService(["--otp-cooldown", "0"]);
    browser = await launchBrowser();
    page = await (await browser.newContext({ viewport: { width: 1280, height: 1000 } })).newPage();
    page.on("console", (m) => {
      if (m.type() === "error") console.log("page:", m.text());
    });
    ({ owner, companyId } = await ownerWithCompany(page, service, PHONE, "Esi Provisions"));
    const made = async (path: string, body: Record<string, unknown>) => {
      const answer = await api<{ id: string }>("POST", path, body);
      expect(answer.status, `${path} ${JSON.stringify(answer.envelope.errors)}`).toBe(201);
      return answer.envelope.data.id;
    };
    const ama = await made("/parties", { name: "Ama Mensah", type: "Customer" });
    await made("/parties", { name: "Kofi Traders", type: "Vendor" });
    accountId = await made("/accounts", { name: "Shop Till", type: "Cash" });
    await made("/items", {
      name: "Water Sachet",
      type: "Product",
      salePricePesewas: 200,
      taxRate: "Exempt",
      trackInventory: false,
    });
    await made("/items", {
      name: "Rice 5kg",
      sku: "RICE-5",
      type: "Product",
      salePricePesewas: 9_500,
      openingStock: 2,
      lowStockThreshold: 5,
    });
    await made("/items", {
      name: "Sugar 1kg",
      type: "Product",
      salePricePesewas: 1_200,
      openingStock: 40,
      lowStockThreshold: 5,
    });
    overdueId = await made("/invoices", {
      documentType: "SaleInvoice",
      partyId: ama,
      invoiceDate: LAST_MONTH,
      dueDate: LAST_MONTH_DUE,
      lineItems: [
        { description: "Gari 5kg", quantity: 1, unitPricePesewas: 5_000, taxRate: "Exempt" },
      ],
    });

    await signInAndSync(page, service, PHONE);
  });
  afterAll(async () => {
    await browser.close();
    await service.stop();
    removeServiceData(service);
  });

  it("shows last month's overdue invoice and the low stock after the first download", async () => {
    await page.waitForSelector("h1:has-text('Dashboard')");
    // Owed but made last month: a receivable, not this month's sales.
    await expectFigures(page, [
      "GHS 0.00",
      "GHS 0.00",
      "GHS 50.00",
      "GHS 0.00",
      "GHS 0.00",
      "GHS 0.00",
    ]);
    await page.waitForSelector("text=1 overdue invoice needs attention");
    await page.waitForSelector("text=Payments past their due dates.");
    await page.waitForSelector("text=No payments yet.");
    const lowStock = page.locator("tr", { hasText: "Rice 5kg" });
    await expect(lowStock.textContent()).resolves.toBe("Rice 5kgRICE-525GHS 95.00");
    await expect(page.locator("tr", { hasText: "Sugar 1kg" }).count()).resolves.toBe(0);
  });

  it("counts a sale made and part paid on the device", async () => {
    await page.click("a:has-text('New Invoice')");
    await page.waitForSelector("h1:has-text('New Invoice')");
    await fillDocument(page, "Ama Mensah", "5", "2.00");
    await page.click("button:has-text('Create Invoice')");
    await page.waitForURL(/\/invoices\/[0-9a-f-]{36}$/);

    // A draft is owed but not yet a sale.
    await open(page, "/");
    await expectFigures(page, [
      "GHS 0.00",
      "GHS 0.00",
      "GHS 60.00",
      "GHS 0.00",
      "GHS 0.00",
      "GHS 0.00",
    ]);
    await page.click("tr:has-text('Sale') >> text=Draft");
    await page.waitForURL(/\/invoices\/[0-9a-f-]{36}$/);
    await recordPayment(page, "4.00");

    await open(page, "/");
    await expectFigures(page, [
      "GHS 10.00",
      "GHS 0.00",
      "GHS 56.00",
      "GHS 0.00",
      "GHS 4.00",
      "GHS 0.00",
    ]);
    await page.waitForSelector(
      "tr:has-text('Ama Mensah'):has-text('Received'):has-text('GHS 4.00')",
    );
  });

  it("opens the purchase-bill form from New Purchase and counts the bill and its payment", async () => {
    await page.click("a:has-text('New Purchase')");
    await page.waitForURL(/\/purchases\/new$/);
    await page.waitForSelector("h1:has-text('New Purchase Bill')");
    await fillDocument(page, "Kofi Traders", "10", "2.00");
    await page.click("button:has-text('Create Purchase Bill')");
    await page.waitForURL(/\/invoices\/[0-9a-f-]{36}$/);
    await recordPayment(page, "15.00");

    await open(page, "/");
    await expectFigures(page, [
      "GHS 10.00",
      "GHS 20.00",
      "GHS 56.00",
      "GHS 5.00",
      "GHS 4.00",
      "GHS 15.00",
    ]);
    const documentTypes = await page
      .getByRole("region", { name: "Recent Invoices" })
      .locator("tbody tr td:nth-child(3)")
      .allTextContents();
    expect(documentTypes).toEqual(["Purchase", "Sale", "Sale"]);
    await page.screenshot({ path: `${SHOTS}/dashboard-light.png`, fullPage: true });
  });

  it("recomputes when a sync brings a payment made elsewhere", async () => {
    const paid = await api("POST", `/invoices/${overdueId}/payments`, {
      amountPesewas: 5_000,
      accountId,
      paymentMethod: "MobileMoney",
    });
    expect(paid.status).toBeLessThan(300);
    // The screen stays open; only the completed sync makes it read again.
    await page.click("aside button:has-text('Synced'), aside button:has-text('pending')");
    await page.click("button:has-text('Sync Now')");
    await expectFigures(page, [
      "GHS 10.00",
      "GHS 20.00",
      "GHS 6.00",
      "GHS 5.00",
      "GHS 54.00",
      "GHS 15.00",
    ]);
    await expect(page.locator("text=overdue invoice").count()).resolves.toBe(0);
    await page.waitForSelector("tr:has-text('Mobile Money'):has-text('GHS 50.00')");

    await page.click('button[aria-label="Toggle theme"]');
    await page.click("[role=menuitem]:has-text('Dark')");
    await page.waitForFunction(() => document.documentElement.classList.contains("dark"));
    await page.screenshot({ path: `${SHOTS}/dashboard-dark.png`, fullPage: true });
  });

  it("keeps showing the figures with the service stopped", async () => {
    await service.stop();
    await open(page, "/items");
    await page.waitForSelector("h1:has-text('Items')");
    await open(page, "/");
    await expectFigures(page, [
      "GHS 10.00",
      "GHS 20.00",
      "GHS 6.00",
      "GHS 5.00",
      "GHS 54.00",
      "GHS 15.00",
    ]);
    await page.waitForSelector("tr:has-text('Rice 5kg')");

    // A payment taken meanwhile is stored on the device and counted at once; its sync fails.
    await page.click("tr:has-text('INV-0002')");
    await page.waitForSelector("h1:has-text('INV-0002')");
    await recordPayment(page, "6.00");
    await open(page, "/");
    await expectFigures(page, [
      "GHS 10.00",
      "GHS 20.00",
      "GHS 0.00",
      "GHS 5.00",
      "GHS 60.00",
      "GHS 15.00",
    ]);
    await page.waitForSelector("aside >> text=Offline", { timeout: 15_000 });
    await page.screenshot({ path: `${SHOTS}/dashboard-service-stopped.png`, fullPage: true });
  });
});
