import { mkdirSync } from "node:fs";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { open, toast } from "./client-page";
import { ownerWithCompany, sharedService, signInAndSync } from "./sign-in";

// A sale invoice made from start to save with the keyboard alone: no clicks, no fills.
const PHONE = "0201250011";
const SHOTS = "test-results";
const AT = "2026-03-01T09:00:00.000Z";

/** Presses Tab until the element `selector` finds has the focus; fails when it never comes. */
async function tabTo(page: Page, selector: string, most = 80) {
  const target = page.locator(selector).first();
  for (let i = 0; i < most; i++) {
    if (await target.evaluate((element) => element === document.activeElement)) return;
    await page.keyboard.press("Tab");
  }
  throw new Error(`Tab never reached ${selector}`);
}

/** The text of the option the focused picker says is highlighted. */
async function highlighted(page: Page): Promise<string> {
  return page.evaluate(() => {
    const id = document.activeElement?.getAttribute("aria-activedescendant");
    return (id && document.getElementById(id)?.textContent) || "";
  });
}

/** Types `text` into the focused picker and waits until `option` is highlighted. */
async function search(page: Page, text: string, option: string) {
  await page.keyboard.type(text);
  await page.waitForFunction(
    (name) => {
      const id = document.activeElement?.getAttribute("aria-activedescendant");
      return Boolean(id && document.getElementById(id)?.textContent?.includes(name));
    },
    option,
    { timeout: 10_000 },
  );
}

async function focusedValue(page: Page): Promise<string> {
  return page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.value ?? "");
}

describe("the keyboard in Chromium against the service", () => {
  let browser: Browser;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;
  const api = <T>(method: string, path: string, body?: unknown) =>
    callApi<T>(page, method, path, body, { ...owner.auth, "X-Company-Id": companyId });

  beforeAll(async () => {
    mkdirSync(SHOTS, { recursive: true });
    browser = await launchBrowser();
    page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
    ({ owner, companyId } = await ownerWithCompany(page, sharedService(), PHONE, "Tema Traders"));
    const stamp = { createdAt: AT, updatedAt: AT };
    const records: [string, Record<string, unknown>][] = [
      ["/parties", { name: "Ama Mensah", type: "Customer" }],
      ["/parties", { name: "Amos Boateng", type: "Customer" }],
      ["/items", { name: "Rice 5kg", type: "Product", salePricePesewas: 1000 }],
      ["/items", { name: "Sugar 1kg", type: "Product", salePricePesewas: 550 }],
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

  it("makes a sale invoice from the list to the saved document without the mouse", async () => {
    await open(page, "/invoices");
    await page.waitForSelector("h1:has-text('Invoices')");
    await tabTo(page, "a[href='/invoices/new']");
    await page.keyboard.press("Enter");
    await page.waitForSelector("h1:has-text('New Invoice')");
    await page.waitForSelector("#doc-number[value='INV-0001']", { timeout: 10_000 });

    // The customer: typed, walked to with the arrows, taken with Enter.
    await tabTo(page, "#doc-party");
    await search(page, "am", "Ama Mensah");
    await page.keyboard.press("ArrowDown");
    await expect(highlighted(page)).resolves.toContain("Amos Boateng");
    await page.keyboard.press("ArrowUp");
    await expect(highlighted(page)).resolves.toContain("Ama Mensah");
    await page.screenshot({ path: `${SHOTS}/keyboard-party-picker.png` });
    await page.keyboard.press("Enter");
    await expect(focusedValue(page)).resolves.toBe("Ama Mensah");

    // First line: the item, then the quantity over the default, the price left as the item's.
    await tabTo(page, "[aria-label='Item, line 1']");
    await search(page, "rice", "Rice 5kg");
    await page.keyboard.press("Enter");
    await expect(focusedValue(page)).resolves.toBe("Rice 5kg");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Control+A");
    await page.keyboard.type("3");
    await page.keyboard.press("Tab");
    await expect(focusedValue(page)).resolves.toBe("10.00");

    // Another line from the button after the lines; its item picker takes the focus.
    await tabTo(page, "button:has-text('Add Item')");
    await page.keyboard.press("Enter");
    await page.waitForFunction(
      () => document.activeElement?.getAttribute("aria-label") === "Item, line 2",
    );
    await search(page, "sug", "Sugar 1kg");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Control+A");
    await page.keyboard.type("2");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Control+A");
    await page.keyboard.type("6");

    // 3 × 10.00 + 2 × 6.00, with VAT 15%, NHIL and GETFund 2.5% each.
    await page.locator("[data-testid='total-Total']", { hasText: "GHS 50.40" }).waitFor();
    await page.screenshot({ path: `${SHOTS}/keyboard-invoice.png`, fullPage: true });

    await tabTo(page, "button[type=submit]");
    await expect(page.evaluate(() => document.activeElement?.textContent)).resolves.toBe(
      "Create Invoice",
    );
    await page.keyboard.press("Enter");
    await toast(page, "Invoice created: INV-0001");
    await page.waitForURL(/\/invoices\/[0-9a-f-]{36}$/);
    const id = page.url().split("/").at(-1) ?? "";

    // The service holds it as typed, once the device has pushed it.
    let stored: { totalPesewas: number; lineItems: { description: string }[] } | undefined;
    for (let i = 0; i < 80 && !stored; i++) {
      const read = await api<typeof stored>("GET", `/invoices/${id}`);
      if (read.status === 200) stored = read.envelope.data;
      else await page.waitForTimeout(250);
    }
    expect(stored?.totalPesewas).toBe(5040);
    expect(stored?.lineItems.map((line) => line.description)).toEqual(["Rice 5kg", "Sugar 1kg"]);

    // Back in the list, the row is a stop of the tab order and opens with Enter.
    await open(page, "/invoices");
    await page.waitForSelector("td:has-text('INV-0001')");
    await tabTo(page, "tr:has(td:has-text('INV-0001'))");
    await page.screenshot({ path: `${SHOTS}/keyboard-list-row.png` });
    await page.keyboard.press("Enter");
    await page.waitForURL(new RegExp(`/invoices/${id}$`));
    await page.waitForSelector("h1:has-text('INV-0001')");
  });
});
