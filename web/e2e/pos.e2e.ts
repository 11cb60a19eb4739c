import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { open, toast } from "./client-page";
import { ownerWithCompany, sharedService, signInAndSync } from "./sign-in";

// The counter against the real service: scan twice, hold and recall, split cash and Mobile
// Money with "Bal", the receipt, and the day summary; the sale is on the service with its stock.

const PHONE = "0201230390";
const BARCODE = "6001234500001";

describe("the point of sale against the service", () => {
  let browser: Browser;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;
  let itemId: string;
  const api = <T>(method: string, path: string, body?: unknown) =>
    callApi<T>(page, method, path, body, { ...owner.auth, "X-Company-Id": companyId });

  beforeAll(async () => {
    browser = await launchBrowser();
    page = await (await browser.newContext({ viewport: { width: 1280, height: 900 } })).newPage();
    ({ owner, companyId } = await ownerWithCompany(page, sharedService(), PHONE, "Esi Mart"));
    const item = await api<{ id: string }>("POST", "/items", {
      name: "Milo 400g",
      type: "Product",
      barcode: BARCODE,
      salePricePesewas: 10_000,
      trackInventory: true,
      openingStock: 10,
    });
    itemId = item.envelope.data.id;
    await api("POST", "/accounts", { name: "Till", type: "Cash", isDefault: true });
    await signInAndSync(page, sharedService(), PHONE, "/");
    await open(page, "/pos");
  });
  afterAll(async () => {
    await browser?.close();
  });

  it("rings up, holds, recalls, splits the payment and closes the day", async () => {
    const search = page.getByLabel("Search items");
    for (let i = 0; i < 2; i++) {
      await search.fill(BARCODE);
      await search.press("Enter");
      await page.getByRole("cell", { name: "Milo 400g" }).waitFor();
    }
    await expect.poll(() => page.getByLabel("Quantity").inputValue()).toBe("2");
    // 2 × 100.00 with NHIL and GETFund 2.5 % and VAT 15 % each on the net amount.
    await expect.poll(() => page.getByTestId("pos-total").textContent()).toBe("GHS 240.00");

    await page.keyboard.press("F5");
    await toast(page, "Bill held");
    await page.getByText("Cart is empty. Scan a barcode or search for items.").waitFor();
    await page.keyboard.press("Control+h");
    await page.getByText("Held Bills (1)").waitFor();
    await page.getByRole("button", { name: "Recall" }).click();
    await expect.poll(() => page.getByTestId("pos-total").textContent()).toBe("GHS 240.00");

    await page.getByLabel("Amount").first().fill("200");
    await page.getByRole("button", { name: "Add Payment Method" }).click();
    await page.getByLabel("Payment method").nth(1).click();
    await page.getByRole("option", { name: "Mobile Money" }).click();
    await page.getByRole("button", { name: "Bal" }).nth(1).click();
    await expect.poll(() => page.getByLabel("Amount").nth(1).inputValue()).toBe("40.00");
    await page.getByPlaceholder("Reference...").fill("MM-1001");

    await page.getByRole("button", { name: /Save & Print/ }).click();
    await page.getByText("Sale Complete").waitFor();
    // The service's next number (this device set a block of numbers aside when it synced).
    const number = (await page.getByTestId("receipt-number").textContent()) ?? "";
    expect(number).toMatch(/^INV-\d{4}$/);
    await page.screenshot({ path: "test-results/pos-receipt.png" });
    await page.getByRole("button", { name: "New Sale" }).click();
    await page.getByText("Cart is empty. Scan a barcode or search for items.").waitFor();

    await page.keyboard.press("Control+d");
    await page.getByText("Total VAT Collected").waitFor();
    const summary = page.getByRole("dialog");
    await expect.poll(() => summary.textContent()).toContain("Total Transactions1");
    expect(await summary.textContent()).toContain("CashGHS 200.00");
    expect(await summary.textContent()).toContain("Mobile MoneyGHS 40.00");

    const item = await api<{ currentStock: number }>("GET", `/items/${itemId}`);
    expect(item.envelope.data.currentStock).toBe(8);
    const sold = await api<{ invoiceNumber: string; status: string; totalPesewas: number }[]>(
      "GET",
      `/invoices?search=${number}`,
    );
    expect(sold.envelope.data.map((d) => [d.invoiceNumber, d.status, d.totalPesewas])).toEqual([
      [number, "Paid", 24_000],
    ]);
  });

  it("pressed again after the answer was lost, the sale is made once", async () => {
    await page.getByRole("button", { name: "Close" }).first().click();
    const before = await api<unknown[]>("GET", "/invoices");
    const search = page.getByLabel("Search items");
    await search.fill(BARCODE);
    await search.press("Enter");
    await page.getByRole("cell", { name: "Milo 400g" }).waitFor();
    // The service makes the sale; its answer never reaches the page.
    await page.route("**/pos/checkout", async (route) => {
      await route.fetch();
      await route.abort("connectionreset");
    });
    await page.getByRole("button", { name: /Save & Print/ }).click();
    await page.getByRole("alert").waitFor();
    await page.unroute("**/pos/checkout");
    await page.getByRole("button", { name: /Save & Print/ }).click();
    await page.getByText("Sale Complete").waitFor();
    await page.getByRole("button", { name: "New Sale" }).click();

    const after = await api<unknown[]>("GET", "/invoices");
    expect(after.envelope.data.length).toBe(before.envelope.data.length + 1);
    const item = await api<{ currentStock: number }>("GET", `/items/${itemId}`);
    expect(item.envelope.data.currentStock).toBe(7);
  });
});
