import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { toast } from "./client-page";
import { ownerWithCompany, sharedService, signInAt } from "./sign-in";

/*
 * Changes made just before the app restarts: the item is stored on the device while its push
 * cannot get through, and the page is reloaded before any cycle could bring it over. The
 * restarted client pushes it at once, without waiting for the periodic cycle, and the stock
 * adjustment, which only the service makes, works on it straight away.
 */
describe("an item made just before a reload, in Chromium against the service", () => {
  let browser: Browser;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;

  const serviceItem = (id: string) =>
    callApi<{ currentStock: number }>(page, "GET", `/items/${id}`, undefined, {
      ...owner.auth,
      "X-Company-Id": companyId,
    });

  beforeAll(async () => {
    browser = await launchBrowser();
    page = await (await browser.newContext({ viewport: { width: 1280, height: 800 } })).newPage();
    // A new company: the service's change log is empty, so the device has never pulled a change.
    ({ owner, companyId } = await ownerWithCompany(
      page,
      sharedService(),
      "0201110091",
      "Efua Cold Store",
    ));
    await signInAt(page, sharedService(), "0201110091", "/items");
    await page.waitForSelector("text=No items found. Add your first product or service!");
  });
  afterAll(async () => {
    await browser.close();
  });

  /** Creates an item on the device and lets its push fail; answers its id. */
  async function createUnpushed(name: string, openingStock: string): Promise<string> {
    await page.route("**/sync/push", (route) => route.abort());
    await page.goto(`${inject("baseUrl")}/items/new`);
    await page.fill("#item-name", name);
    await page.fill("#item-salePrice", "12");
    await page.fill("#item-openingStock", openingStock);
    await page.click("button[type=submit]");
    await toast(page, "Item created");
    await page.waitForURL(/\/items\/[0-9a-f-]{36}$/);
    const id = page.url().split("/").pop() ?? "";
    // The cycle after the change fails to push, and the client counts itself offline.
    await page.waitForSelector("text=Offline");
    expect((await serviceItem(id)).status).toBe(404);
    await page.unroute("**/sync/push");
    return id;
  }

  async function createThenReload(name: string, openingStock: string): Promise<string> {
    const id = await createUnpushed(name, openingStock);
    await page.reload();
    return id;
  }

  async function addStock(id: string, before: number, quantity: number) {
    await page.click("button:has-text('Adjust Stock')");
    await page.waitForSelector(`[role=dialog] >> text=Current stock: ${String(before)}`);
    await page.fill("#adjust-quantity", String(quantity));
    await page.click("[role=dialog] button[type=submit]");
    await toast(page, "Stock added successfully");
    await expect(serviceItem(id)).resolves.toMatchObject({
      envelope: { data: { currentStock: before + quantity } },
    });
  }

  it("pushes the pending item as soon as the restarted client is open", async () => {
    const id = await createThenReload("Frozen Tilapia 1kg", "3");
    await page.waitForSelector("text=Opening Stock: 3");
    // Well inside the five minutes of the periodic cycle.
    await expect.poll(async () => (await serviceItem(id)).status, { timeout: 20_000 }).toBe(200);
    await page.waitForSelector("text=Synced");
  });

  it("adjusts the stock of that item straight after the reload", async () => {
    const id = await createThenReload("Chicken Wings 2kg", "5");
    await page.waitForSelector("text=Opening Stock: 5");
    await addStock(id, 5, 4);
  });

  it("pushes the item first when its stock is adjusted before any cycle got it through", async () => {
    // Still marked offline: no cycle runs before the next health check.
    const id = await createUnpushed("Goat Meat 1kg", "2");
    await addStock(id, 2, 6);
  });
});
