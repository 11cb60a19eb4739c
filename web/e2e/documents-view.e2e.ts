import { mkdirSync } from "node:fs";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { sharedService, ownerWithCompany, signInAndSync } from "./sign-in";
import { open, toast } from "./client-page";

const PHONE = "0201230077";
const SHOTS = "test-results";

interface DocumentAnswer {
  id: string;
  invoiceNumber: string;
  status: string;
  totalPesewas: number;
  paidPesewas: number;
  balancePesewas: number;
  payments: { amountPesewas: number; referenceNumber?: string }[];
}

describe("document lists and the document view in Chromium against the service", () => {
  let browser: Browser;
  let context: BrowserContext;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;
  let paid: DocumentAnswer;
  let unpaid: DocumentAnswer;
  const api = <T>(method: string, path: string, body?: unknown) =>
    callApi<T>(page, method, path, body, { ...owner.auth, "X-Company-Id": companyId });

  /** Reads the service's copy until `done` holds (the device pushes in the background). */
  async function serviceCopy(id: string, done: (d: DocumentAnswer) => boolean) {
    let last: DocumentAnswer | undefined;
    for (let i = 0; i < 60; i++) {
      last = (await api<DocumentAnswer>("GET", `/invoices/${id}`)).envelope.data;
      if (done(last)) return last;
      await page.waitForTimeout(250);
    }
    return last;
  }

  beforeAll(async () => {
    mkdirSync(SHOTS, { recursive: true });
    browser = await launchBrowser();
    context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    page = await context.newPage();
    ({ owner, companyId } = await ownerWithCompany(page, sharedService(), PHONE, "Efua Stores"));

    const party = await api<{ id: string }>("POST", "/parties", {
      name: "Kwame Boateng",
      type: "Customer",
      phone: "0244000111",
    });
    const account = await api<{ id: string }>("POST", "/accounts", {
      name: "Till",
      type: "Cash",
    });
    expect(account.status).toBeLessThan(300);
    const create = async (description: string, unitPricePesewas: number) => {
      const made = await api<{ id: string }>("POST", "/invoices", {
        documentType: "SaleInvoice",
        partyId: party.envelope.data.id,
        invoiceDate: "2026-05-02",
        // Due well ahead: a passed due date makes the service call an owed invoice "Overdue".
        dueDate: "2099-06-01",
        notes: "<p><strong>Thank you</strong></p><script>window.pwned=1</script>",
        lineItems: [{ description, quantity: 2, unitPricePesewas, taxRate: "Standard" }],
      });
      expect(made.status).toBeLessThan(300);
      return (await api<DocumentAnswer>("GET", `/invoices/${made.envelope.data.id}`)).envelope.data;
    };
    paid = await create("Gari 5kg", 2_500);
    unpaid = await create("Palm oil 1L", 4_000);
    const payment = await api("POST", `/invoices/${paid.id}/payments`, {
      amountPesewas: paid.totalPesewas,
      accountId: account.envelope.data.id,
      paymentMethod: "Cash",
      referenceNumber: "TILL-1",
    });
    expect(payment.status).toBeLessThan(300);

    await signInAndSync(page, sharedService(), PHONE, "/invoices");
  });
  afterAll(async () => {
    await browser.close();
  });

  it("lists the invoices and searches on Enter", async () => {
    await open(page, "/invoices");
    await page.waitForSelector(`td:has-text('${paid.invoiceNumber}')`);
    await page.waitForSelector(`td:has-text('${unpaid.invoiceNumber}')`);
    await page.waitForSelector("td:has-text('Kwame Boateng')");
    await page.screenshot({ path: `${SHOTS}/document-list.png` });

    const search = page.getByPlaceholder("Search invoices...");
    await search.fill(unpaid.invoiceNumber);
    await expect(page.locator("tbody tr").count()).resolves.toBe(2); // not applied before Enter
    await search.press("Enter");
    await page.waitForFunction(() => document.querySelectorAll("tbody tr").length === 1);
    await search.fill("");
    await search.press("Enter");

    await open(page, "/estimates");
    await page.waitForSelector("text=No estimates found. Create your first one!");
  });

  it("voids a paid invoice: payments and totals stay, the buttons go", async () => {
    await open(page, `/invoices/${paid.id}`);
    await page.waitForSelector("h1:has-text('" + paid.invoiceNumber + "')");
    await page.waitForSelector("text=Balance Due");
    await page.waitForSelector("td:has-text('TILL-1')");
    // Notes show their formatting and never run what they carry.
    await page.waitForSelector("strong:has-text('Thank you')");
    await expect(page.evaluate(() => "pwned" in window)).resolves.toBe(false);
    await expect(page.locator("button:has-text('Record Payment')").count()).resolves.toBe(0);
    await page.screenshot({ path: `${SHOTS}/document-view.png`, fullPage: true });

    await page.click("button:has-text('Void')");
    await page.click("[role=alertdialog] button:has-text('Void')");
    await toast(page, "Invoice voided");
    await page.waitForSelector("span:has-text('Void')");
    await expect(page.locator("button:text-is('Void')").count()).resolves.toBe(0);
    await page.waitForSelector("td:has-text('TILL-1')");
    await page.waitForSelector(`text=GHS ${(paid.totalPesewas / 100).toFixed(2)}`);

    const stored = await serviceCopy(paid.id, (d) => d.status === "Void");
    expect(stored).toMatchObject({
      status: "Void",
      totalPesewas: paid.totalPesewas,
      paidPesewas: paid.totalPesewas,
    });
    expect(stored?.payments).toHaveLength(1);
  });

  it("records a payment offline and the service has it after the sync", async () => {
    await open(page, `/invoices/${unpaid.id}`);
    await page.waitForSelector("h1:has-text('" + unpaid.invoiceNumber + "')");
    await context.setOffline(true);
    await page.waitForSelector("text=Offline");

    await page.click("button:has-text('Record Payment')");
    await page.waitForSelector("[role=dialog] >> text=Outstanding balance:");
    await page.fill("#payment-amount", ((unpaid.totalPesewas + 1) / 100).toFixed(2));
    await page.click("[role=dialog] button:has-text('Record Payment')");
    await page.waitForSelector("[role=dialog] >> text=Amount exceeds outstanding balance");
    await page.screenshot({ path: `${SHOTS}/record-payment-dialog.png` });

    await page.fill("#payment-amount", "30.00");
    await page.click("#payment-account");
    await page.click("[role=option]:has-text('Till (Cash)')");
    await page.fill("#payment-reference", "MOMO-77");
    await page.click("[role=dialog] button:has-text('Record Payment')");
    await toast(page, "Payment recorded");
    await page.waitForSelector("text=Partially Paid");
    await page.waitForSelector("td:has-text('MOMO-77')");
    await page.waitForSelector(`text=GHS ${((unpaid.totalPesewas - 3_000) / 100).toFixed(2)}`);
    await page.screenshot({ path: `${SHOTS}/document-view-offline-payment.png`, fullPage: true });

    await context.setOffline(false);
    const stored = await serviceCopy(unpaid.id, (d) => d.payments.length === 1);
    expect(stored).toMatchObject({
      status: "PartiallyPaid",
      paidPesewas: 3_000,
      balancePesewas: unpaid.totalPesewas - 3_000,
    });
    expect(stored?.payments[0]).toMatchObject({ amountPesewas: 3_000, referenceNumber: "MOMO-77" });

    await open(page, "/payments");
    await page.waitForSelector(`td:has-text('${unpaid.invoiceNumber}')`);
    await page.screenshot({ path: `${SHOTS}/payment-list.png` });
  });

  it("voids that payment on the device and the document is owed in full again", async () => {
    await context.setOffline(true);
    await page.click("button[aria-label='Actions for payment of GHS 30.00']");
    await page.click("[role=menuitem]:has-text('Void')");
    await page.waitForSelector("text=Void this payment? This cannot be undone.");
    await page.click("[role=alertdialog] button:has-text('Void')");
    await toast(page, "Payment voided");

    await open(page, `/invoices/${unpaid.id}`);
    await page.waitForSelector("h1:has-text('" + unpaid.invoiceNumber + "')");
    await page.waitForSelector("span:text-is('Sent')");
    await expect(page.locator("td:has-text('MOMO-77')").count()).resolves.toBe(0);

    await context.setOffline(false);
    const stored = await serviceCopy(unpaid.id, (d) => d.payments.length === 0);
    expect(stored).toMatchObject({
      status: "Sent",
      paidPesewas: 0,
      balancePesewas: unpaid.totalPesewas,
    });
  });
});
