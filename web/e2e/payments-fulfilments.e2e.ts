import { mkdirSync } from "node:fs";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { sharedService, ownerWithCompany, signInAndSync } from "./sign-in";
import { open, toast } from "./client-page";

// Payments recorded offline on one device reach another through the service, which reconciles
// the document from all live payments; a payment made with a new document offline travels with
// it; a collection recorded and deleted on a document that tracks delivery moves its status; a
// standard-rated dollar invoice is paid in full by its whole dollar balance.

const PHONE = "0204400001";
const SHOTS = "test-results";

interface DocumentAnswer {
  id: string;
  invoiceNumber: string;
  status: string;
  totalPesewas: number;
  paidPesewas: number;
  balancePesewas: number;
  fulfillmentStatus: string;
  payments: { amountPesewas: number }[];
  lineItems: { id: string; quantityFulfilled: number }[];
}

/** Sets off a sync on a device that has nothing of its own to push: it goes offline and back. */
async function syncNow(page: Page) {
  await page.context().setOffline(true);
  await page.evaluate(() => window.dispatchEvent(new Event("offline")));
  await page.context().setOffline(false);
  await page.evaluate(() => window.dispatchEvent(new Event("online")));
}

describe("payments and fulfilments in Chromium against the service", () => {
  let browser: Browser;
  let context: BrowserContext;
  let page: Page;
  let second: Page;
  let owner: ApiUser;
  let companyId: string;
  let invoice: DocumentAnswer;
  let tracked: DocumentAnswer;
  let dollars: DocumentAnswer;
  const api = <T>(method: string, path: string, body?: unknown) =>
    callApi<T>(page, method, path, body, { ...owner.auth, "X-Company-Id": companyId });

  /** Reads the service's copy until `done` holds (devices push in the background). */
  async function serviceCopy(id: string, done: (d: DocumentAnswer) => boolean) {
    let last: DocumentAnswer | null = null;
    for (let i = 0; i < 80; i++) {
      // Nothing yet (404) until the device's push arrives.
      last = (await api<DocumentAnswer | null>("GET", `/invoices/${id}`)).envelope.data;
      if (last && done(last)) return last;
      await page.waitForTimeout(250);
    }
    throw new Error(`the service's copy of ${id} never matched: ${JSON.stringify(last)}`);
  }

  async function recordPayment(amount: string, outstanding = "Outstanding balance:") {
    await page.click("button:has-text('Record Payment')");
    await page.waitForSelector(`[role=dialog] >> text=${outstanding}`);
    await page.fill("#payment-amount", amount);
    await page.click("#payment-account");
    await page.click("[role=option]:has-text('Till (Cash)')");
    await page.click("[role=dialog] button:has-text('Record Payment')");
    await toast(page, "Payment recorded");
    await page.waitForSelector("[role=dialog]", { state: "detached" });
  }

  beforeAll(async () => {
    mkdirSync(SHOTS, { recursive: true });
    browser = await launchBrowser();
    context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
    page = await context.newPage();
    ({ owner, companyId } = await ownerWithCompany(page, sharedService(), PHONE, "Abena Hardware"));

    const party = await api<{ id: string }>("POST", "/parties", {
      name: "Kofi Asante",
      type: "Customer",
    });
    expect((await api("POST", "/accounts", { name: "Till", type: "Cash" })).status).toBe(201);
    expect(
      (await api("POST", "/items", { name: "Cement", type: "Product", salePricePesewas: 5_000 }))
        .status,
    ).toBe(201);
    const made = async (lines: object[], requiresFulfillment: boolean, extra: object = {}) => {
      const answer = await api<{ id: string }>("POST", "/invoices", {
        ...extra,
        documentType: "SaleInvoice",
        partyId: party.envelope.data.id,
        invoiceDate: "2026-05-02",
        // Due well ahead: a passed due date makes the service call an owed invoice "Overdue".
        dueDate: "2099-06-01",
        requiresFulfillment,
        lineItems: lines,
      });
      expect(answer.status).toBe(201);
      const id = answer.envelope.data.id;
      expect((await api("POST", `/invoices/${id}/send`, {})).status).toBe(200);
      return (await api<DocumentAnswer>("GET", `/invoices/${id}`)).envelope.data;
    };
    // Exempt lines keep the figures round: 2 × 50.00 is 100.00.
    invoice = await made(
      [{ description: "Cement", quantity: 2, unitPricePesewas: 5_000, taxRate: "Exempt" }],
      false,
    );
    tracked = await made(
      [
        { description: "Iron rods", quantity: 10, unitPricePesewas: 1_000, taxRate: "Exempt" },
        { description: "Roofing sheets", quantity: 4, unitPricePesewas: 2_500, taxRate: "Exempt" },
      ],
      true,
    );
    // USD 10.01 at 15.5 with the levies in force (20 %): GHS 186.19, or USD 12.01.
    dollars = await made(
      [
        {
          description: "Generator",
          quantity: 1,
          unitPricePesewas: 15_516,
          foreignUnitPriceMinorUnits: 1_001,
        },
      ],
      false,
      { currencyCode: "USD", exchangeRate: 15.5 },
    );

    await signInAndSync(page, sharedService(), PHONE);

    second = await (
      await browser.newContext({ viewport: { width: 1280, height: 1000 } })
    ).newPage();
    await signInAndSync(second, sharedService(), PHONE);
  });
  afterAll(async () => {
    await browser.close();
  });

  it("records two payments offline and a second device sees the invoice paid", async () => {
    await open(page, `/invoices/${invoice.id}`);
    await page.waitForSelector(`h1:has-text('${invoice.invoiceNumber}')`);
    await context.setOffline(true);
    await page.waitForSelector("text=Offline");
    await recordPayment("40.00");
    await page.waitForSelector("text=Partially Paid");
    await recordPayment("60.00");
    await page.waitForSelector("span:text-is('Paid')");
    await expect(page.locator("button:has-text('Record Payment')").count()).resolves.toBe(0);

    await context.setOffline(false);
    const stored = await serviceCopy(invoice.id, (d) => d.payments.length === 2);
    expect(stored).toMatchObject({ status: "Paid", paidPesewas: 10_000, balancePesewas: 0 });

    await syncNow(second);
    await open(second, `/invoices/${invoice.id}`);
    await second.waitForSelector(`h1:has-text('${invoice.invoiceNumber}')`);
    await second.waitForSelector("span:text-is('Paid')");
    await second.waitForSelector("td:has-text('GHS 40.00')");
    await second.waitForSelector("td:has-text('GHS 60.00')");
    await second.screenshot({ path: `${SHOTS}/payments-second-device.png`, fullPage: true });
  });

  it("voids one payment and both devices see the invoice partly paid again", async () => {
    await open(page, "/payments");
    await page.click("button[aria-label='Actions for payment of GHS 60.00']");
    await page.click("[role=menuitem]:has-text('Void')");
    await page.click("[role=alertdialog] button:has-text('Void')");
    await toast(page, "Payment voided");
    await open(page, `/invoices/${invoice.id}`);
    await page.waitForSelector("text=Partially Paid");

    const stored = await serviceCopy(invoice.id, (d) => d.payments.length === 1);
    expect(stored).toMatchObject({
      status: "PartiallyPaid",
      paidPesewas: 4_000,
      balancePesewas: 6_000,
    });
    await syncNow(second);
    await second.waitForSelector("text=Partially Paid");
    await expect(second.locator("td:has-text('GHS 60.00')").count()).resolves.toBe(0);
  });

  it("records a payment with a new invoice offline and the service has both", async () => {
    await context.setOffline(true);
    await open(page, "/invoices/new");
    await page.waitForSelector("h1:has-text('New Invoice')");
    await page.fill("#doc-party", "Kofi Asante");
    await page.click("[role=option]:has-text('Kofi Asante')");
    const row = page.locator("[data-testid=line-row]").first();
    await row.locator("input[role=combobox]").fill("Cement");
    await page.click("[role=option]:has-text('Cement')");
    await page.click("button[role=switch][aria-label='Record Payment']");
    await page.click("#pay-account");
    await page.click("[role=option]:has-text('Till')");
    await page.fill("input[aria-label='Amount (GHS) 1']", "20.00");
    await page.click("button:has-text('Create & Record Payment')");
    await toast(page, "Invoice created with payment:");
    await page.waitForURL(/\/invoices\/[0-9a-f-]{36}$/);
    const id = page.url().split("/").at(-1) ?? "";
    await page.waitForSelector("text=Partially Paid");
    await open(page, "/");

    await context.setOffline(false);
    await page.evaluate(() => window.dispatchEvent(new Event("online")));
    const stored = await serviceCopy(id, (d) => d.payments.length === 1);
    expect(stored.paidPesewas).toBe(2_000);
    expect(stored.status).toBe("PartiallyPaid");
    expect(stored.balancePesewas).toBe(stored.totalPesewas - 2_000);

    await syncNow(second);
    await open(second, `/invoices/${id}`);
    await second.waitForSelector("td:has-text('GHS 20.00')");
  });

  it("pays a standard-rated dollar invoice in full offline with its whole dollar balance", async () => {
    await open(page, `/invoices/${dollars.id}`);
    await page.waitForSelector(`h1:has-text('${dollars.invoiceNumber}')`);
    await context.setOffline(true);
    await page.waitForSelector("text=Offline");
    await recordPayment("12.01", "Outstanding: $12.01 (GHS 186.19)");
    await page.waitForSelector("span:text-is('Paid')");
    await expect(page.locator("button:has-text('Record Payment')").count()).resolves.toBe(0);
    await page.screenshot({ path: `${SHOTS}/payments-dollar-invoice-paid.png`, fullPage: true });

    await context.setOffline(false);
    const stored = await serviceCopy(dollars.id, (d) => d.payments.length === 1);
    // At the rate the dollars are three pesewas short of the cedi total: it is paid all the same.
    expect(stored).toMatchObject({ status: "Paid", paidPesewas: 18_616, balancePesewas: 0 });
  });

  it("records and deletes a collection on an invoice that tracks delivery", async () => {
    await open(page, `/invoices/${tracked.id}`);
    await page.waitForSelector(`h1:has-text('${tracked.invoiceNumber}')`);
    await page.waitForSelector("text=Fulfillment");
    await page.waitForSelector("text=0/10");

    await page.click("button:has-text('Record Collection / Delivery')");
    await page.waitForSelector("[role=dialog] >> text=Record how many items were collected");
    const dialog = page.locator("[role=dialog]");
    await dialog.locator("input[aria-label='Quantity of Iron rods']").fill("6");
    await dialog.locator("button:has-text('All')").nth(1).click();
    await page.fill("#fulfillment-collected-by", "Yaw Mensah");
    await page.click("[role=dialog] button:has-text('Record Fulfillment')");
    await toast(page, "Fulfillment recorded");
    await page.waitForSelector("text=Partially Fulfilled");
    await page.waitForSelector("text=6/10");
    await page.waitForSelector("text=4/4");
    await page.waitForSelector("text=Collected by: Yaw Mensah");
    const card = page.locator("div.rounded-xl", { hasText: "History" }).last();
    await card.screenshot({ path: `${SHOTS}/fulfilment-card-recorded.png` });

    const stored = await serviceCopy(tracked.id, (d) => d.fulfillmentStatus !== "Unfulfilled");
    expect(stored.fulfillmentStatus).toBe("PartiallyFulfilled");
    expect(stored.lineItems.map((l) => l.quantityFulfilled)).toEqual([6, 4]);
    // The second device pulls the new figures onto its own copy.
    await syncNow(second);
    await open(second, `/invoices/${tracked.id}`);
    await second.waitForSelector("text=Partially Fulfilled");
    await second.waitForSelector("text=6/10");

    await page.click("button[aria-label='Delete fulfillment']");
    await page.click("[role=alertdialog] button:has-text('Delete')");
    await toast(page, "Fulfillment deleted");
    await page.waitForSelector("text=0/10");
    await page.waitForSelector("span:text-is('Unfulfilled')");
    await expect(page.locator("text=Collected by: Yaw Mensah").count()).resolves.toBe(0);
    await page.screenshot({ path: `${SHOTS}/fulfilment-card-deleted.png`, fullPage: true });
    const reversed = await serviceCopy(tracked.id, (d) => d.fulfillmentStatus === "Unfulfilled");
    expect(reversed.lineItems.map((l) => l.quantityFulfilled)).toEqual([0, 0]);
  });
});
