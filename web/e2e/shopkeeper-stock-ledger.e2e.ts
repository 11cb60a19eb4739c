import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { open, toast } from "./client-page";
import { ownerWithCompany, sharedService, signInAndSync } from "./sign-in";

// A shopkeeper's day on the device, against the real service: stock taken in and sold off on the
// item page, and a customer who has not yet paid an invoice.
const PHONE = "0201110077";
const SHOTS = "test-results";

/** Opens the adjust dialog; a render when the company's database opens may close it once. */
async function openAdjust(page: Page, shows: string) {
  for (let attempt = 0; ; attempt += 1) {
    await page.click("button:has-text('Adjust Stock')");
    try {
      await page.waitForSelector(`[role=dialog] >> text=${shows}`, { timeout: 5_000 });
      return;
    } catch (error) {
      if (attempt === 3) throw error;
      await page.keyboard.press("Escape");
    }
  }
}

async function adjust(page: Page, action: "Add Stock" | "Remove Stock", quantity: number) {
  await page.click("#adjust-action");
  await page.click(`[role=option]:has-text('${action}')`);
  await page.fill("#adjust-quantity", String(quantity));
  await page.click("[role=dialog] button[type=submit]");
}

describe("a shopkeeper's stock and a customer's balance", () => {
  let browser: Browser;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;
  const api = <T>(method: string, path: string, body?: unknown) =>
    callApi<T>(page, method, path, body, { ...owner.auth, "X-Company-Id": companyId });

  beforeAll(async () => {
    browser = await launchBrowser();
    page = await (await browser.newContext({ viewport: { width: 1280, height: 900 } })).newPage();
    ({ owner, companyId } = await ownerWithCompany(
      page,
      sharedService(),
      PHONE,
      "Efua Provisions",
    ));
    await signInAndSync(page, sharedService(), PHONE, "/items");
  });
  afterAll(async () => {
    await browser.close();
  });

  it("takes stock in and out on the item page, which tells one story", async () => {
    await open(page, "/items/new");
    await page.waitForSelector("h1:has-text('New Item')");
    await page.fill("#item-name", "Sugar 1kg");
    await page.fill("#item-salePrice", "12");
    await page.fill("#item-openingStock", "5");
    await page.click("button[type=submit]");
    await toast(page, "Item created");
    await page.waitForURL(/\/items\/[0-9a-f-]{36}$/);
    const itemId = page.url().split("/").pop() ?? "";
    await page.waitForSelector("text=Opening Stock: 5");
    // The next sync pushes it; adjustments are the service's.
    await expect
      .poll(async () => (await api(`GET`, `/items/${itemId}`)).status, { timeout: 30_000 })
      .toBe(200);

    await openAdjust(page, "Current stock: 5");
    await adjust(page, "Add Stock", 7);
    await toast(page, "Stock added successfully");

    // The dialog checks against the stock it shows, and the service agrees.
    await openAdjust(page, "Current stock: 12");
    await adjust(page, "Remove Stock", 13);
    await page.waitForSelector(
      "[role=dialog] >> text=Cannot remove 13 units. Current stock is 12.",
    );
    await page.screenshot({ path: `${SHOTS}/stock-refused-at-12.png` });
    await page.fill("#adjust-quantity", "6");
    await page.waitForSelector("text=New stock will be: 6");
    await page.click("[role=dialog] button[type=submit]");
    await toast(page, "Stock removed successfully");

    await openAdjust(page, "Current stock: 6");
    await adjust(page, "Remove Stock", 13);
    await page.waitForSelector("[role=dialog] >> text=Cannot remove 13 units. Current stock is 6.");
    await page.keyboard.press("Escape");

    // After a fresh start and a sync the device still holds what the user typed as the opening
    // stock, and the history lists both moves, newest first.
    await page.reload();
    await page.waitForSelector("text=Synced");
    await page.waitForSelector("text=Stock Movement History");
    await page.waitForSelector("text=Opening Stock: 5");
    const figure = page.locator("div", { hasText: /^Current Stock/ }).last();
    await expect.poll(() => figure.textContent()).toContain("6");
    // Quantities are the only signed cells.
    const moves = page.locator("td", { hasText: /^[+-]\d+$/ });
    await expect.poll(() => moves.allTextContents()).toEqual(["-6", "+7"]);
    await page.screenshot({ path: `${SHOTS}/stock-item-page.png`, fullPage: true });
    const served = await api<{ currentStock: number; openingStock: number }>(
      "GET",
      `/items/${itemId}`,
    );
    expect(served.envelope.data).toMatchObject({ currentStock: 6, openingStock: 5 });
  });

  it("shows what a customer owes on their page and in the list, as the service does", async () => {
    const created = await api<{ id: string }>("POST", "/parties", {
      name: "Kwame Asante",
      type: "Customer",
    });
    const partyId = created.envelope.data.id;
    const pushed = await api<{ rejected: unknown[] }>("POST", "/sync/push", {
      deviceId: "shop-counter",
      changes: [
        {
          entityType: "invoice",
          entityId: "ledger-inv-1",
          operation: "create",
          clientTimestamp: "2026-05-04T09:00:00.000Z",
          payload: {
            id: "ledger-inv-1",
            documentType: "SaleInvoice",
            invoiceNumber: "INV-0001",
            partyId,
            invoiceDate: "2026-05-04",
            subtotalPesewas: 4000,
            totalPesewas: 4000,
            balancePesewas: 4000,
            status: "Sent",
            createdByUserId: "",
            lineItems: [
              {
                id: "ledger-inv-1-l1",
                description: "Sugar 1kg",
                quantity: 1,
                unitPricePesewas: 4000,
                totalPesewas: 4000,
              },
            ],
          },
        },
      ],
    });
    expect(pushed.envelope.data.rejected).toEqual([]);
    const served = await api<{ totalReceivablePesewas: number; balancePesewas: number }>(
      "GET",
      `/parties/${partyId}`,
    );
    expect(served.envelope.data).toMatchObject({
      totalReceivablePesewas: 4000,
      balancePesewas: 4000,
    });

    // The device pulls the invoice and works the figures out from what it holds.
    await page.reload();
    await page.waitForSelector("text=Synced");
    await open(page, `/parties/${partyId}`);
    await page.waitForSelector("h1:has-text('Kwame Asante')");
    await page.waitForSelector("text=INV-0001");
    const receivable = page.locator("div", { hasText: /^Receivable/ }).last();
    await expect.poll(() => receivable.textContent()).toContain("GHS 40.00");
    const net = page.locator("div", { hasText: /^Net Balance/ }).last();
    await expect.poll(() => net.textContent()).toContain("GHS 40.00");
    await page.screenshot({ path: `${SHOTS}/party-owes.png`, fullPage: true });

    await open(page, "/parties");
    const row = page.locator("tr", { hasText: "Kwame Asante" });
    await expect.poll(() => row.textContent()).toContain("GHS 40.00");
    await page.screenshot({ path: `${SHOTS}/party-list-owes.png` });
  });
});
