import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { sharedService, ownerWithCompany, signInAndSync } from "./sign-in";
import { open } from "./client-page";

const PHONE = "0201230011";
const AT = "2026-03-01T09:00:00.000Z";

interface AccountAnswer {
  id: string;
  name: string;
  openingBalancePesewas: number;
  balancePesewas: number;
  isDefault: boolean;
}

async function syncNow(page: Page) {
  await page.click("aside button:has-text('Synced'), aside button:has-text('pending')");
  await page.click("button:has-text('Sync Now')");
}

function payment(
  id: string,
  direction: "In" | "Out",
  partyId: string,
  accountId: string,
  amount: number,
) {
  return {
    entityType: "payment",
    entityId: id,
    operation: "create",
    clientTimestamp: AT,
    payload: {
      id,
      direction,
      partyId,
      accountId,
      amountPesewas: amount,
      paymentDate: "2026-03-02",
      paymentMethod: "MobileMoney",
      createdByUserId: "",
    },
  };
}

describe("accounts and expenses in Chromium against the real service", () => {
  let browser: Browser;
  let owner: ApiUser;
  let companyId: string;
  const api = <T>(page: Page, method: string, path: string, body?: unknown) =>
    callApi<T>(page, method, path, body, { ...owner.auth, "X-Company-Id": companyId });

  beforeAll(async () => {
    browser = await launchBrowser();
    const page = await browser.newPage();
    ({ owner, companyId } = await ownerWithCompany(page, sharedService(), PHONE, "Esi Provisions"));
    await page.close();
  });
  afterAll(async () => {
    await browser.close();
  });

  it("keeps an account made offline, books an expense on the service, and syncs both ways", async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
    const page = await context.newPage();
    await signInAndSync(page, sharedService(), PHONE);

    // Offline: the account is written to the device's database and waits in the queue.
    await context.setOffline(true);
    await open(page, "/accounts");
    await page.waitForSelector(
      "text=No accounts yet. Create your first account to start recording payments.",
    );
    await page.click("text=New Account");
    await page.waitForSelector("text=Account Details");
    await page.click("text=Create Account");
    await page.waitForSelector("text=Name is required");
    await page.fill("#account-name", "MTN MoMo");
    await page.fill("#account-number", "0244000111");
    await page.fill("#account-opening", "500");
    await page.click("#account-default");
    await page.screenshot({ path: "test-results/account-form.png" });
    await page.click("text=Create Account");
    await page.waitForSelector("text=Account created");
    await page.waitForSelector("td:has-text('MTN MoMo')");
    await page.waitForSelector("td:has-text('GHS 500.00')");
    await page.waitForSelector("text=Default");
    await page.screenshot({ path: "test-results/account-list-offline.png" });

    // Back online, the queued account reaches the service.
    await context.setOffline(false);
    let stored: AccountAnswer | undefined;
    for (let i = 0; i < 80 && !stored; i++) {
      const list = await api<AccountAnswer[]>(page, "GET", "/accounts");
      stored = list.envelope.data?.[0];
      if (!stored) await page.waitForTimeout(250);
    }
    expect(stored).toMatchObject({
      name: "MTN MoMo",
      openingBalancePesewas: 50000,
      isDefault: true,
    });
    const accountId = stored?.id ?? "";

    // A category and an expense, on the service through their screens.
    await open(page, "/expense-categories");
    await page.waitForSelector(
      "text=No expense categories yet. Create your first category to start tracking expenses.",
    );
    await page.click("text=New Category");
    await page.click("[role=dialog] button:has-text('Create')");
    await page.waitForSelector("text=Name is required");
    await page.fill("#category-name", "  Fuel  ");
    await page.keyboard.press("Enter");
    await page.waitForSelector("text=Category created");
    await page.waitForSelector("td:has-text('Fuel')");
    await page.screenshot({ path: "test-results/expense-categories.png" });

    await open(page, "/expenses/new");
    await page.waitForSelector("text=Expense Details");
    await page.click("#expense-category");
    await page.click("[role=option]:has-text('Fuel')");
    await page.fill("#expense-amount", "123.45");
    await page.fill("#expense-vat", "15");
    await page.fill("#expense-date", "2026-03-03");
    await page.click("#expense-method");
    await page.click("[role=option]:has-text('Mobile Money')");
    await page.click("#expense-account");
    await page.click("[role=option]:has-text('MTN MoMo')");
    await page.fill("#expense-description", "Generator fuel");
    await page.screenshot({ path: "test-results/expense-form.png" });
    await page.click("text=Create Expense");
    await page.waitForSelector("text=Expense created");
    await page.waitForSelector("td:has-text('Generator fuel')");
    await page.waitForSelector("td:has-text('GHS 123.45')");
    await page.screenshot({ path: "test-results/expense-list.png" });

    // Payments recorded elsewhere move the same account: 500 + 200 - 75 - 123.45 = 501.55.
    const party = await api<{ id: string }>(page, "POST", "/parties", {
      name: "Kojo Mensah",
      type: "Both",
    });
    const pushed = await api<{ rejected: unknown[] }>(page, "POST", "/sync/push", {
      deviceId: "back-office",
      changes: [
        payment("pay-in", "In", party.envelope.data.id, accountId, 20000),
        payment("pay-out", "Out", party.envelope.data.id, accountId, 7500),
      ],
    });
    expect(pushed.envelope.data.rejected).toEqual([]);
    const account = await api<AccountAnswer>(page, "GET", `/accounts/${accountId}`);
    expect(account.envelope.data.balancePesewas).toBe(50155);

    // The device pulls the expense into its own tables; its screens show the service's balance.
    await syncNow(page);
    await page.waitForSelector("text=Synced");
    await open(page, "/accounts");
    await page.waitForSelector("td:has-text('GHS 501.55')");
    await page.screenshot({ path: "test-results/account-list-synced.png" });
    await open(page, `/accounts/${accountId}`);
    await page.waitForSelector("h1:has-text('MTN MoMo')");
    await page.waitForSelector("text=GHS 501.55");
    await page.screenshot({ path: "test-results/account-detail.png" });

    await page.goto(`${inject("baseUrl")}/diagnostics/database?company=${companyId}`);
    await page.waitForFunction(() => window.lumenoDb !== undefined, undefined, { timeout: 30_000 });
    const local = await page.evaluate(
      async () =>
        (await window.lumenoDb?.queryAll(
          `SELECT e.amount_pesewas, e.vat_pesewas, e.expense_date, e.description, c.name AS category,
                  a.name AS account FROM expenses e JOIN expense_categories c ON c.id = e.category_id
           JOIN accounts a ON a.id = e.account_id`,
        )) ?? [],
    );
    expect(local).toEqual([
      {
        amount_pesewas: 12345,
        vat_pesewas: 1500,
        expense_date: "2026-03-03",
        description: "Generator fuel",
        category: "Fuel",
        account: "MTN MoMo",
      },
    ]);
    await context.close();
  });
});
