import { mkdirSync } from "node:fs";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { sharedService, ownerWithCompany, signInAt } from "./sign-in";
import { toast } from "./client-page";

const SHOTS = "/tmp/lumeno-e2e-shots";
const NAME = "Milo <script>window.pwned=1</script> 400g";

/**
 * Opens a dialog from the page's button. A page that has just loaded may render once more when
 * the company's database is ready, which closes a dialog opened before; so click until it shows.
 */
async function openDialog(page: Page, button: string, shows: string) {
  for (let attempt = 0; ; attempt += 1) {
    await page.click(`button:has-text('${button}')`);
    try {
      await page.waitForSelector(`[role=dialog] >> text=${shows}`, { timeout: 5_000 });
      return;
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
}

async function searchList(page: Page, text: string) {
  const box = page.getByPlaceholder("Search by name, SKU, or barcode...");
  await box.fill(text);
  await box.press("Enter");
}

describe("items and stock in Chromium against the service", () => {
  let browser: Browser;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;
  let itemId = "";
  let barcode = "";

  const serviceItem = async () =>
    callApi<{ currentStock: number; isLowStock: boolean }>(
      page,
      "GET",
      `/items/${itemId}`,
      undefined,
      {
        ...owner.auth,
        "X-Company-Id": companyId,
      },
    );

  beforeAll(async () => {
    mkdirSync(SHOTS, { recursive: true });
    browser = await launchBrowser();
    page = await (await browser.newContext({ viewport: { width: 1280, height: 800 } })).newPage();
    ({ owner, companyId } = await ownerWithCompany(
      page,
      sharedService(),
      "0201110031",
      "Ama Provisions",
    ));
    await signInAt(page, sharedService(), "0201110031", "/items");
    await page.waitForSelector("text=No items found. Add your first product or service!");
  });
  afterAll(async () => {
    await browser.close();
  });

  it("creates an item on the device with a generated EAN-13 barcode", async () => {
    await page.click("text=New Item");
    await page.waitForSelector("h1:has-text('New Item')");
    await page.click("button[type=submit]");
    await page.waitForSelector("text=Name is required");
    await page.fill("#item-name", NAME);
    await page.fill("#item-sku", "MIL-400");
    await page.click("text=Auto-generate barcode");
    barcode = await page.inputValue("#item-barcode");
    expect(barcode).toMatch(/^\d{13}$/);
    await page.fill("#item-salePrice", "35.50");
    await page.fill("#item-purchasePrice", "30");
    await page.fill("#item-openingStock", "6");
    await page.fill("#item-lowStockThreshold", "5");
    await page.screenshot({ path: `${SHOTS}/item-form.png`, fullPage: true });
    await page.click("button[type=submit]");
    await toast(page, "Item created");
    await page.waitForURL(/\/items\/[0-9a-f-]{36}$/);
    itemId = page.url().split("/").pop() ?? "";
    await page.waitForSelector("text=Opening Stock: 6");
    await expect(page.locator("h1").textContent()).resolves.toBe(NAME);
    // A sync cycle follows the change and pushes the new item; the service then holds it.
    await expect.poll(async () => (await serviceItem()).status, { timeout: 30_000 }).toBe(200);
  });

  it("finds it by barcode and by SKU, and not under low stock", async () => {
    await page.goto(`${inject("baseUrl")}/items`);
    for (const text of [barcode, "mil-4"]) {
      await searchList(page, text);
      await page.locator("tr", { hasText: "MIL-400" }).waitFor();
    }
    await searchList(page, "");
    await page.click("button:has-text('Low Stock')");
    await page.waitForSelector("text=No items found. Add your first product or service!");
    await page.click("button:has-text('Low Stock')");
  });

  it("adjusts stock on the service and shows the new figure after sync", async () => {
    await page.goto(`${inject("baseUrl")}/items/${itemId}`);
    await openDialog(page, "Adjust Stock", `Adjust stock for ${NAME}. Current stock: 6`);
    await page.screenshot({ path: `${SHOTS}/adjust-dialog.png` });
    await page.click("#adjust-action");
    await page.click("[role=option]:has-text('Remove Stock')");
    await page.fill("#adjust-quantity", "7");
    await page.click("[role=dialog] button[type=submit]");
    await page.waitForSelector("text=Cannot remove 7 units. Current stock is 6.");
    await page.fill("#adjust-quantity", "2");
    await page.waitForSelector("text=New stock will be: 4");
    await page.fill("#adjust-notes", "Damaged tins");
    await page.click("[role=dialog] button[type=submit]");
    await toast(page, "Stock removed successfully");
    await expect(serviceItem()).resolves.toMatchObject({
      envelope: { data: { currentStock: 4, isLowStock: true } },
    });
    // The sync that follows brings the service's copy, with its current stock, to the device;
    // the opening stock stays as typed.
    await page.waitForTimeout(4_000);
    await expect
      .poll(
        async () => {
          await page.reload();
          await page.waitForSelector("text=Current Stock");
          return page
            .locator("div", { hasText: /^Current Stock/ })
            .last()
            .textContent();
        },
        { timeout: 30_000, interval: 2_000 },
      )
      .toContain("4");
    await page.waitForSelector("text=Opening Stock: 6");
    await page.waitForSelector("text=Low Stock");
    await page.screenshot({ path: `${SHOTS}/item-detail.png`, fullPage: true });

    await page.goto(`${inject("baseUrl")}/items`);
    await page.click("button:has-text('Low Stock')");
    await page.locator("tr", { hasText: "MIL-400" }).waitFor();
    await page.screenshot({ path: `${SHOTS}/item-list-low.png` });

    await page.goto(`${inject("baseUrl")}/reports/stock-summary`);
    await page.locator("tr", { hasText: "MIL-400" }).waitFor();
    await expect(page.locator("tfoot").textContent()).resolves.toBe("Total4GHS 120.00");
    await page.screenshot({ path: `${SHOTS}/stock-summary.png` });
  });

  it("sets a party-specific price from the item page and reads it back", async () => {
    const made = await callApi<{ id: string }>(
      page,
      "POST",
      "/parties",
      { name: "Kwame Mensah Stores", type: "Both", openingBalancePesewas: 0 },
      { ...owner.auth, "X-Company-Id": companyId },
    );
    expect(made.status).toBe(201);
    await page.goto(`${inject("baseUrl")}/items/${itemId}`);
    await page.waitForSelector(
      "text=No party-specific prices set. All parties use the default sale price.",
    );
    await openDialog(page, "Add Price", "Set Party Price");
    // The picker searches the device's copy, which has the party once a sync has pulled it.
    await expect
      .poll(
        async () => {
          await page.fill("#price-party", "");
          await page.fill("#price-party", "Kwame");
          await page.waitForTimeout(1_000);
          return page.locator("[role=option]", { hasText: "Kwame Mensah Stores" }).count();
        },
        { timeout: 30_000, interval: 1_000 },
      )
      .toBeGreaterThan(0);
    await page.click("[role=option]:has-text('Kwame Mensah Stores')");
    await page.fill("#price-amount", "11.50");
    await page.click("[role=dialog] button[type=submit]");
    await toast(page, "Party price set");
    await page.reload();
    await page.locator("tr", { hasText: "Kwame Mensah Stores" }).getByText("GHS 11.50").waitFor();
    const prices = await callApi<{ partyId: string; pricePesewas: number }[]>(
      page,
      "GET",
      `/party-item-prices?itemId=${itemId}`,
      undefined,
      { ...owner.auth, "X-Company-Id": companyId },
    );
    expect(prices.envelope.data).toEqual([
      expect.objectContaining({ partyId: made.envelope.data?.id, pricePesewas: 1150 }),
    ]);
  });

  it("prints labels whose names stay text and whose page cannot reach this one", async () => {
    await page.goto(`${inject("baseUrl")}/items/${itemId}`);
    await openDialog(page, "Print Barcode", "Barcode Label");
    await page.screenshot({ path: `${SHOTS}/barcode-dialog.png` });
    await page.waitForSelector(`[role=dialog] img[alt="Barcode ${barcode}"]`);
    await page.fill("#label-copies", "3");
    // Keep the print window open for the check: its print and close do nothing here.
    await page.evaluate(() => {
      const open = window.open.bind(window);
      window.open = (...args: Parameters<typeof window.open>) => {
        const popup = open(...args);
        if (popup) {
          popup.print = () => undefined;
          popup.close = () => undefined;
        }
        return popup;
      };
    });
    const [popup] = await Promise.all([
      page.waitForEvent("popup"),
      page.click("button:has-text('Print Labels')"),
    ]);
    await popup.waitForFunction(() => document.querySelectorAll(".label").length === 3);
    await popup.screenshot({ path: `${SHOTS}/barcode-labels.png`, fullPage: true });
    const seen = await popup.evaluate(() => ({
      title: document.title,
      names: [...document.querySelectorAll(".name")].map((n) => n.textContent),
      scripts: document.querySelectorAll("script").length,
      opener: window.opener === null,
      pwned: "pwned" in window,
    }));
    expect(seen).toEqual({
      title: "Barcode Labels",
      names: [NAME, NAME, NAME],
      scripts: 0,
      opener: true,
      pwned: false,
    });
    await expect(page.evaluate(() => "pwned" in window)).resolves.toBe(false);
  });

  it("keeps a pharmacy's item details through the device and the sync", async () => {
    const headers = { ...owner.auth, "X-Company-Id": companyId };
    await page.goto(`${inject("baseUrl")}/items/${itemId}/edit`);
    await page.waitForSelector("h1:has-text('Edit Item')");
    await expect(page.locator("text=Pharmacy Details").count()).resolves.toBe(0);
    const put = await callApi(
      page,
      "PUT",
      "/companies/current",
      { businessType: "Pharmacy" },
      headers,
    );
    expect(put.status).toBe(200);
    await page.reload();
    await page.waitForSelector("text=Pharmacy Details");
    await page.fill("#item-genericName", "Malted cocoa");
    await page.click("#item-drugSchedule");
    await page.click("[role=option]:has-text('OTC')");
    await page.click("#item-dosageForm");
    await page.click("[role=option]:has-text('Powder')");
    await page.click("#item-storageCondition");
    await page.click("[role=option]:has-text('Room Temperature')");
    await page.screenshot({ path: `${SHOTS}/item-form-pharmacy.png`, fullPage: true });
    await page.click("button[type=submit]");
    await toast(page, "Item updated");
    // Saved on the device, then pushed by the sync that follows.
    await expect
      .poll(async () => (await serviceItem()).envelope.data, { timeout: 30_000 })
      .toMatchObject({
        genericName: "Malted cocoa",
        drugSchedule: "OTC",
        dosageForm: "Powder",
        storageCondition: "RoomTemperature",
        requiresPrescription: false,
        currentStock: 4,
      });
    await page.goto(`${inject("baseUrl")}/items/${itemId}/edit`);
    await expect(page.inputValue("#item-genericName")).resolves.toBe("Malted cocoa");
    await callApi(page, "PUT", "/companies/current", { businessType: "General" }, headers);
  });
});
