import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { fetchEffectiveRate } from "@records/tax/effective-rate";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { sharedService, ownerWithCompany, signInAt } from "./sign-in";
import { toast } from "./client-page";

const at = "2026-03-01T09:00:00.000Z";

/**
 * A document as a device pushes it: one line of `net` pesewas under the standard levies (VAT 15,
 * NHIL 2.5, GETFund 2.5), or none for an exempt line; the service checks that the sums follow.
 */
function document(
  id: string,
  type: string,
  date: string,
  net: number,
  taxRate = "Standard",
  lineExtras: Record<string, number> = {},
) {
  const levy = (percent: number) =>
    taxRate === "Standard" ? Math.round((net * percent) / 100) : 0;
  const vat = levy(15);
  const nhil = levy(2.5);
  const total = net + vat + 2 * nhil;
  return {
    entityType: "invoice",
    entityId: id,
    operation: "create",
    clientTimestamp: at,
    payload: {
      id,
      documentType: type,
      invoiceNumber: id,
      partyId: "party-1",
      invoiceDate: date,
      subtotalPesewas: net,
      vatPesewas: vat,
      nhilPesewas: nhil,
      getfundPesewas: nhil,
      totalPesewas: total,
      balancePesewas: total,
      vatRateUsed: 15,
      nhilRateUsed: 2.5,
      getfundRateUsed: 2.5,
      covidLevyRateUsed: 0,
      status: "Sent",
      createdByUserId: "",
      createdAt: at,
      updatedAt: at,
      lineItems: [
        {
          id: `${id}-l1`,
          description: "Goods",
          quantity: 1,
          unitPricePesewas: net,
          taxRate,
          vatPesewas: vat,
          nhilPesewas: nhil,
          getfundPesewas: nhil,
          totalPesewas: total,
          createdAt: at,
          updatedAt: at,
          ...lineExtras,
        },
      ],
    },
  };
}

describe("the tax tools against the service", () => {
  let browser: Browser;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;
  const headers = () => ({ ...owner.auth, "X-Company-Id": companyId });

  beforeAll(async () => {
    browser = await launchBrowser();
    page = await (await browser.newContext({ viewport: { width: 1280, height: 900 } })).newPage();
    ({ owner, companyId } = await ownerWithCompany(
      page,
      sharedService(),
      "0201110071",
      "Abena Exports",
    ));
    await signInAt(page, sharedService(), "0201110071", "/settings/exchange-rates");
    await page.waitForSelector("text=No exchange rates configured. Add your first rate above!");
  });
  afterAll(async () => {
    await browser.close();
  });

  it("sets an exchange rate that the editor's effective-rate call then answers", async () => {
    await page.click("button:has-text('Save')");
    await toast(page, "Please select a source currency");
    await page.click("#rate-from");
    await page.click("[role=option]:has-text('USD - US Dollar')");
    await page.fill("#rate-value", "0");
    await page.click("button:has-text('Save')");
    await toast(page, "Please enter a valid exchange rate");
    await page.fill("#rate-value", "15.75");
    await page.fill("#rate-date", "2026-01-10");
    await page.fill("#rate-source", "  Bank of Ghana ");
    await page.click("button:has-text('Save')");
    await toast(page, "Exchange rate saved");
    const row = page.locator("tr", { hasText: "Bank of Ghana" });
    await row.waitFor();
    await expect(row.textContent()).resolves.toContain("15.75");
    await expect(page.inputValue("#rate-value")).resolves.toBe("");
    await page.screenshot({ path: "/tmp/tax-tools-exchange-rates.png", fullPage: true });

    const get = async (path: string) =>
      (await callApi(page, "GET", path, undefined, headers())).envelope;
    await expect(fetchEffectiveRate(get, "USD", "GHS")).resolves.toEqual({
      rate: 15.75,
      effectiveDate: "2026-01-10",
    });
    await expect(fetchEffectiveRate(get, "EUR", "GHS")).resolves.toBeNull();
  });

  it("checks a TIN and shows the answer", async () => {
    await page.goto(`${inject("baseUrl")}/tax/gra`);
    await page.waitForSelector("text=E-invoicing will be available when GRA API is ready.");
    await page.fill("#tin", "   ");
    await page.click("button:has-text('Validate')");
    await toast(page, "Please enter a TIN");
    await page.fill("#tin", " c0001234567 ");
    await page.press("#tin", "Enter");
    await toast(page, "TIN is valid");
    await page.locator("dd", { hasText: "C0001234567" }).locator("text=Valid").waitFor();
    await page.fill("#tin", "12345");
    await page.click("button:has-text('Validate')");
    await toast(page, "TIN is not valid");
    await page.locator("dd", { hasText: "12345" }).locator("text=Invalid").waitFor();
  });

  it("shows the VAT return of a month's documents", async () => {
    const pushed = await callApi<{ rejected: unknown[] }>(
      page,
      "POST",
      "/sync/push",
      {
        deviceId: "e2e",
        changes: [
          {
            entityType: "party",
            entityId: "party-1",
            operation: "create",
            clientTimestamp: at,
            payload: {
              id: "party-1",
              name: "Kojo Mensah",
              type: "Customer",
              createdAt: at,
              updatedAt: at,
            },
          },
          document("s1", "SaleInvoice", "2026-03-05", 1_000_000),
          document("c1", "CreditNote", "2026-03-20", 300_000),
          document("p1", "PurchaseBill", "2026-03-10", 800_000),
          document("a1", "SaleInvoice", "2026-04-02", 666_000),
        ],
      },
      headers(),
    );
    expect(pushed.envelope.data.rejected).toEqual([]);

    await page.click("button:has-text('Generate')");
    await toast(page, "Please select both start and end dates");
    await page.fill("#vat-start", "2026-03-01");
    await page.fill("#vat-end", "2026-03-31");
    await page.click("button:has-text('Generate')");
    const table = page.locator("table[aria-label='VAT return']");
    await table.waitFor();
    const cells = async (item: string) =>
      (await table.locator("tr", { hasText: item }).first().locator("td").allTextContents())[1];
    await expect(cells("Period")).resolves.toBe("2026-03-01 to 2026-03-31");
    await expect(cells("Output VAT")).resolves.toBe("GHS 1050.00");
    await expect(cells("Input VAT")).resolves.toBe("GHS 1200.00");
    await expect(cells("Net VAT")).resolves.toBe("GHS -150.00");
    await expect(cells("NHIL")).resolves.toBe("GHS 175.00");
    await expect(cells("GETFund Levy")).resolves.toBe("GHS 175.00");
    await page.screenshot({ path: "/tmp/tax-tools-gra.png", fullPage: true });
  });

  it("generates a withholding certificate whose amount is the service's", async () => {
    await page.goto(`${inject("baseUrl")}/tax/withholding`);
    await page.waitForSelector(
      "text=No WHT configurations found. Create your first configuration.",
    );
    await page.click("[role=tab]:has-text('Certificates')");
    await page.click("button:has-text('Generate Certificate')");
    await page.fill("#cert-party", "party-1");
    await page.fill("#cert-gross", "1000.50");
    await page.fill("#cert-rate", "5");
    await page.fill("#cert-period", "2026-02");
    await page.fill("#cert-issued", "2026-03-01");
    await page.click("[role=dialog] button:has-text('Generate')");
    await toast(page, "WHT certificate generated");
    const row = page.locator("tr", { hasText: "WHT-0001" });
    await row.waitFor();
    await expect(row.textContent()).resolves.toContain("GHS 50.03");
    await expect(row.textContent()).resolves.toContain("Kojo Mensah");
    await page.screenshot({ path: "/tmp/tax-tools-withholding.png", fullPage: true });
  });

  it("keeps a refused configuration's input in the dialog and creates it once complete", async () => {
    await page.click("[role=tab]:has-text('Configurations')");
    await page.click("button:has-text('New Configuration')");
    await page.fill("#wht-category", "Rent");
    await page.fill("#wht-rate", "7.5");
    await page.click("[role=dialog] button:has-text('Create')");
    await toast(page, "Please fill in all required fields");
    await expect(page.inputValue("#wht-category")).resolves.toBe("Rent");
    await expect(page.inputValue("#wht-rate")).resolves.toBe("7.5");
    await page.fill("#wht-effective", "2026-01-01");
    await page.screenshot({ path: "/tmp/tax-tools-wht-configuration.png" });
    await page.click("[role=dialog] button:has-text('Create')");
    await toast(page, "WHT configuration created");
    await page.waitForSelector("[role=dialog]", { state: "detached" });
    const row = page.locator("tr", { hasText: "Rent" });
    await expect(row.textContent()).resolves.toContain("7.5%");
    await expect(row.textContent()).resolves.toContain("2026-01-01");
  });

  it("reports the gain of a dollar payment against its invoice's rate", async () => {
    const invoice = document("usd-1", "SaleInvoice", "2026-03-02", 155_000, "Exempt", {
      foreignUnitPriceMinorUnits: 10000,
      foreignTotalMinorUnits: 10000,
    });
    Object.assign(invoice.payload, {
      currencyCode: "USD",
      exchangeRate: 15.5,
      foreignSubtotalMinorUnits: 10000,
      foreignTotalMinorUnits: 10000,
      foreignBalanceMinorUnits: 10000,
    });
    const payment = {
      entityType: "payment",
      entityId: "usd-pay-1",
      operation: "create",
      clientTimestamp: at,
      payload: {
        id: "usd-pay-1",
        direction: "In",
        partyId: "party-1",
        invoiceId: "usd-1",
        accountId: "account-1",
        amountPesewas: 80000,
        paymentDate: "2026-03-15",
        paymentMethod: "BankTransfer",
        createdByUserId: "",
        currencyCode: "USD",
        exchangeRate: 16,
        foreignAmountMinorUnits: 5000,
        createdAt: at,
        updatedAt: at,
      },
    };
    const pushed = await callApi<{ rejected: unknown[] }>(
      page,
      "POST",
      "/sync/push",
      { deviceId: "e2e", changes: [invoice, payment] },
      headers(),
    );
    expect(pushed.envelope.data.rejected).toEqual([]);

    await page.goto(`${inject("baseUrl")}/reports/currency-gain-loss`);
    await page.fill("#gain-loss-from", "2026-03-01");
    await page.fill("#gain-loss-to", "2026-03-31");
    const row = page.locator("tr", { hasText: "usd-1" });
    await row.waitFor();
    const text = await row.textContent();
    expect(text).toContain("$50.00");
    expect(text).toContain("15.5000");
    expect(text).toContain("16.0000");
    expect(text).toContain("GHS 25.00");
    await page.locator("text=Net Gain/Loss").waitFor();
    await page.screenshot({ path: "/tmp/tax-tools-gain-loss.png", fullPage: true });
  });
});
