import { mkdirSync } from "node:fs";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { sharedService, ownerWithCompany, signInAndSync } from "./sign-in";
import { open, toast } from "./client-page";

const PHONE = "0201240001";
const SHOTS = "test-results";
const AT = "2026-03-01T09:00:00.000Z";

interface DocumentAnswer {
  id: string;
  invoiceNumber: string;
  subtotalPesewas: number;
  vatPesewas: number;
  nhilPesewas: number;
  getfundPesewas: number;
  covidLevyPesewas: number;
  totalPesewas: number;
  paidPesewas: number;
  notes?: string;
  lineItems: { description: string; quantity: number; totalPesewas: number }[];
}

async function choose(page: Page, field: string, text: string) {
  await page.fill(field, text);
  await page.click(`[role=option]:has-text('${text}')`);
}

async function numberShown(page: Page, number: string) {
  await page.waitForSelector(`#doc-number[value='${number}']`, { timeout: 10_000 });
}

async function totalText(page: Page, label: string) {
  return page.locator(`[data-testid='total-${label}']`).textContent();
}

describe("the document editor in Chromium against the service", () => {
  let browser: Browser;
  let context: BrowserContext;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;
  const api = <T>(method: string, path: string, body?: unknown) =>
    callApi<T>(page, method, path, body, { ...owner.auth, "X-Company-Id": companyId });

  async function onService(id: string, done: (doc: DocumentAnswer) => boolean) {
    for (let i = 0; i < 80; i++) {
      const read = await api<DocumentAnswer>("GET", `/invoices/${id}`);
      if (read.status === 200 && done(read.envelope.data)) return read.envelope.data;
      await page.waitForTimeout(250);
    }
    await page.screenshot({ path: `${SHOTS}/document-editor-not-synced.png`, fullPage: true });
    throw new Error(`document ${id} did not reach the service`);
  }

  beforeAll(async () => {
    mkdirSync(SHOTS, { recursive: true });
    browser = await launchBrowser();
    context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
    page = await context.newPage();
    page.on("console", (m) => {
      if (m.type() === "error") console.log("page:", m.text());
    });
    ({ owner, companyId } = await ownerWithCompany(
      page,
      sharedService(),
      PHONE,
      "Akosua Provisions",
    ));
    const stamp = { createdAt: AT, updatedAt: AT };
    const records: [string, Record<string, unknown>][] = [
      ["/parties", { name: "Ama Mensah", type: "Customer" }],
      ["/items", { name: "Rice 5kg", type: "Product", salePricePesewas: 1000 }],
      ["/items", { name: "Sugar 1kg", type: "Product", salePricePesewas: 550 }],
      [
        "/items",
        { name: "Water Sachet", type: "Product", salePricePesewas: 200, taxRate: "Exempt" },
      ],
      ["/accounts", { name: "Shop Till", type: "Cash" }],
    ];
    for (const [path, body] of records) {
      const made = await api("POST", path, { ...stamp, ...body });
      expect(made.status, `${path} ${JSON.stringify(made.envelope.errors)}`).toBe(201);
    }
    await signInAndSync(page, sharedService(), PHONE);
  });
  afterAll(async () => {
    await browser.close();
  });

  it("creates an invoice offline with three lines, shows the levies and syncs it", async () => {
    await context.setOffline(true);
    await open(page, "/invoices/new");
    await page.waitForSelector("h1:has-text('New Invoice')");
    await numberShown(page, "INV-0001");

    // Saving without a customer is refused under the field.
    await page.click("button[type=submit]");
    await page.waitForSelector("text=Please select a customer");

    await choose(page, "#doc-party", "Ama Mensah");
    const rows = page.locator("[data-testid=line-row]");
    const lines: [string, string][] = [
      ["Rice 5kg", "3"],
      ["Sugar 1kg", "2"],
      ["Water Sachet", "5"],
    ];
    for (const [index, [name, quantity]] of lines.entries()) {
      if (index > 0) await page.click("button:has-text('Add Item')");
      const row = rows.nth(index);
      await row.locator("input[role=combobox]").fill(name);
      await page.click(`[role=option]:has-text('${name}')`);
      await row.getByLabel(`Quantity, line ${index + 1}`).fill(quantity);
    }
    // 3 × 10.00 and 2 × 5.50 carry the levies; 5 × 2.00 is exempt. A new company's rates have
    // the COVID-19 levy at 0 (abolished from 2026).
    await expect(totalText(page, "Subtotal")).resolves.toBe("GHS 51.00");
    await expect(totalText(page, "VAT (15%)")).resolves.toBe("GHS 6.15");
    await expect(totalText(page, "NHIL (2.5%)")).resolves.toBe("GHS 1.03");
    await expect(totalText(page, "GETFund (2.5%)")).resolves.toBe("GHS 1.03");
    await expect(totalText(page, "COVID Levy (1%)")).resolves.toBe("GHS 0.00");
    await expect(totalText(page, "Total")).resolves.toBe("GHS 59.21");

    // Notes with formatting and a typed script, which stays text.
    await page.click("#doc-notes");
    await page.click("button[aria-label='Bold']");
    await page.keyboard.type("Thank you");
    await page.click("button[aria-label='Bold']");
    await page.keyboard.type(" <script>window.pwned=1</script>");
    await page.screenshot({ path: `${SHOTS}/document-editor-offline.png`, fullPage: true });

    await page.click("button:has-text('Create Invoice')");
    await toast(page, "Invoice created: INV-0001");
    await page.waitForURL(/\/invoices\/[0-9a-f-]{36}$/);
    const id = page.url().split("/").at(-1) ?? "";
    // Back to a screen inside the frame, whose layout runs the synchronisation.
    await open(page, "/");

    await context.setOffline(false);
    await page.evaluate(() => window.dispatchEvent(new Event("online")));
    const stored = await onService(id, () => true);
    expect(stored).toMatchObject({
      invoiceNumber: "INV-0001",
      subtotalPesewas: 5100,
      vatPesewas: 615,
      nhilPesewas: 103,
      getfundPesewas: 103,
      covidLevyPesewas: 0,
      totalPesewas: 5921,
    });
    expect(stored.lineItems.map((l) => [l.description, l.quantity, l.totalPesewas])).toEqual([
      ["Rice 5kg", 3, 3600],
      ["Sugar 1kg", 2, 1321],
      ["Water Sachet", 5, 1000],
    ]);
    expect(stored.notes).toBe(
      "<p><strong>Thank you</strong> &lt;script&gt;window.pwned=1&lt;/script&gt;</p>",
    );

    // A second device signed in as the same user pulls the invoice and shows the same figures.
    const second = await (
      await browser.newContext({ viewport: { width: 1280, height: 1000 } })
    ).newPage();
    await signInAndSync(second, sharedService(), PHONE);
    await open(second, `/invoices/${id}`);
    await second.waitForSelector("h1:has-text('INV-0001')");
    await second.waitForSelector("td:has-text('Water Sachet')");
    await second.waitForSelector("text=GHS 59.21");
    await second.waitForSelector("strong:has-text('Thank you')");
    await expect(second.evaluate(() => "pwned" in window)).resolves.toBe(false);
    await second.context().close();

    // Opened again for editing, the note shows the script as text and nothing ran.
    await open(page, `/invoices/${id}/edit`);
    await page.waitForSelector("h1:has-text('Edit INV-0001')");
    await page.waitForSelector("#doc-notes strong:has-text('Thank you')");
    await expect(page.locator("#doc-notes").textContent()).resolves.toContain(
      "<script>window.pwned=1</script>",
    );
    await expect(page.locator("#doc-notes script").count()).resolves.toBe(0);
    await expect(page.evaluate(() => "pwned" in window)).resolves.toBe(false);
    await page.screenshot({ path: `${SHOTS}/document-editor-edit.png`, fullPage: true });
  });

  it("records the full amount when an invoice is created with a payment", async () => {
    await open(page, "/invoices/new");
    await page.waitForSelector("h1:has-text('New Invoice')");
    await numberShown(page, "INV-0002");
    await choose(page, "#doc-party", "Ama Mensah");
    const row = page.locator("[data-testid=line-row]").first();
    await row.locator("input[role=combobox]").fill("Rice 5kg");
    await page.click("[role=option]:has-text('Rice 5kg')");
    await page.click("button[role=switch][aria-label='Record Payment']");
    await page.click("#pay-account");
    await page.click("[role=option]:has-text('Shop Till')");
    await page.waitForSelector("input[placeholder='12.00 (full amount)']");
    await page.screenshot({ path: `${SHOTS}/document-editor-payment.png`, fullPage: true });
    await page.click("button:has-text('Create & Record Payment')");
    await toast(page, "Invoice created with payment: INV-0002");
    await page.waitForURL(/\/invoices\/[0-9a-f-]{36}$/);
    const id = page.url().split("/").at(-1) ?? "";
    await open(page, "/");
    const stored = await onService(id, (doc) => doc.paidPesewas > 0);
    expect(stored).toMatchObject({ totalPesewas: 1200, paidPesewas: 1200 });
  });

  it("refuses a quantity too large on its line and keeps the document being typed", async () => {
    const errors: string[] = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await open(page, "/invoices/new");
    await page.waitForSelector("h1:has-text('New Invoice')");
    await choose(page, "#doc-party", "Ama Mensah");
    const row = page.locator("[data-testid=line-row]").first();
    await row.locator("input[role=combobox]").fill("Rice 5kg");
    await page.click("[role=option]:has-text('Rice 5kg')");
    await row.getByLabel("Price, line 1").fill("1000");
    for (const quantity of ["99999999999", "1e12"]) {
      await row.getByLabel("Quantity, line 1").fill(quantity);
      await page.waitForSelector("text=Quantity cannot be more than 1,000,000,000");
      await expect(totalText(page, "Total")).resolves.toBe("GHS 0.00");
    }
    await page.click("button:has-text('Create Invoice')");
    await expect(row.getByLabel("Price, line 1").inputValue()).resolves.toBe("1000");
    await expect(page.locator("#doc-party").inputValue()).resolves.toBe("Ama Mensah");
    await page.screenshot({ path: `${SHOTS}/document-editor-quantity.png`, fullPage: true });

    await row.getByLabel("Quantity, line 1").fill("2");
    await expect(page.locator("text=Quantity cannot be more than").count()).resolves.toBe(0);
    await expect(totalText(page, "Total")).resolves.not.toBe("GHS 0.00");
    expect(errors).toEqual([]);
  });
});
