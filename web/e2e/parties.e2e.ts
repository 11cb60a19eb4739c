import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { sharedService, ownerWithCompany, signInAndSync } from "./sign-in";
import { open } from "./client-page";

const PHONE = "0201230001";
const AT = "2026-03-01T09:00:00.000Z";

interface PartyAnswer {
  id: string;
  name: string;
  groupId?: string;
  city?: string;
  openingBalancePesewas: number;
  balancePesewas: number;
  totalReceivablePesewas: number;
}

async function signedInPage(browser: Browser): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
  const page = await context.newPage();
  await signInAndSync(page, sharedService(), PHONE);
  return page;
}

describe("parties in Chromium against the real service", () => {
  let browser: Browser;
  let owner: ApiUser;
  let companyId: string;
  const api = <T>(page: Page, method: string, path: string, body?: unknown) =>
    callApi<T>(page, method, path, body, { ...owner.auth, "X-Company-Id": companyId });

  beforeAll(async () => {
    browser = await launchBrowser();
    const page = await browser.newPage();
    ({ owner, companyId } = await ownerWithCompany(page, sharedService(), PHONE, "Kofi Traders"));
    await page.close();
  });
  afterAll(async () => {
    await browser.close();
  });

  it("keeps a customer offline-first: group, create, sync, edit, statement, delete", async () => {
    const page = await signedInPage(browser);

    // A group, on the service.
    await open(page, "/settings/party-groups/new");
    await page.click("text=Create Group");
    await page.waitForSelector("text=Name is required");
    await page.fill("#group-name", "Wholesale Customers");
    await page.click("text=Create Group");
    await page.waitForSelector("text=Party group created");
    await page.waitForSelector("td:has-text('Wholesale Customers')");
    await page.screenshot({ path: "test-results/party-groups.png" });

    // The form refuses a missing name and saves nothing.
    await open(page, "/parties/new");
    await page.waitForSelector("text=Basic Information");
    await page.waitForSelector("#party-group");
    await page.click("text=Create Party");
    await page.waitForSelector("text=Name is required");
    await page.screenshot({ path: "test-results/party-form-errors.png" });

    await page.fill("#party-name", "Ama Mensah");
    await page.fill("#party-phone", "0244123456");
    await page.click("#party-group");
    await page.click("[role=option]:has-text('Wholesale Customers')");
    await page.click("#party-region");
    await page.click("[role=option]:has-text('Greater Accra')");
    await page.fill("#party-opening", "12.50");
    await page.click("text=Create Party");
    await page.waitForSelector("text=Party created");
    await page.waitForSelector("h1:has-text('Ama Mensah')");
    // The local path: the balance is the opening balance, receivable and payable are 0.
    await page.waitForSelector("text=GHS 12.50");
    await page.screenshot({ path: "test-results/party-detail-local.png" });
    const partyId = page.url().split("/").at(-1) ?? "";

    // The change reaches the service with the next sync.
    let stored: PartyAnswer | undefined;
    for (let i = 0; i < 40 && !stored; i++) {
      const read = await api<PartyAnswer>(page, "GET", `/parties/${partyId}`);
      if (read.status === 200) stored = read.envelope.data;
      else await page.waitForTimeout(250);
    }
    expect(stored).toMatchObject({ name: "Ama Mensah", openingBalancePesewas: 1250 });
    expect(stored?.groupId).toBeTruthy();

    // Edit: the opening balance is locked.
    await page.click("text=Edit");
    await page.waitForSelector("text=Opening balance cannot be changed after creation.");
    await expect(page.isDisabled("#party-opening")).resolves.toBe(true);
    await page.fill("#party-city", "Tema");
    // A sync that completes while the form is open leaves what was typed in it.
    const pulled = page.waitForResponse((answer) => answer.url().endsWith("/sync/pull"));
    await page.click("aside button:has-text('Synced'), aside button:has-text('pending')");
    await page.click("button:has-text('Sync Now')");
    await pulled;
    await page.waitForSelector("aside button:has-text('Synced')");
    await expect(page.inputValue("#party-city")).resolves.toBe("Tema");
    await page.click("text=Save Changes");
    await page.waitForSelector("text=Party updated");
    await page.waitForSelector("text=Tema");
    // The edit reaches the service, and the sync that brings the service's copy back keeps it.
    let city: string | undefined;
    for (let i = 0; i < 40 && city !== "Tema"; i++) {
      const read = await api<PartyAnswer>(page, "GET", `/parties/${partyId}`);
      city = read.envelope.data?.city;
      if (city !== "Tema") await page.waitForTimeout(250);
    }
    expect(city).toBe("Tema");
    await page.reload();
    await page.waitForSelector("h1:has-text('Ama Mensah')");
    await page.waitForSelector("text=Tema");
    // The group's name comes from the service.
    await page.waitForSelector("p:has-text('Group: Wholesale Customers')");

    // A sale invoice and a payment on the service; the statement adds them up.
    const line = {
      id: "parties-inv-1-l1",
      description: "Rice",
      quantity: 1,
      unitPricePesewas: 11800,
      totalPesewas: 11800,
    };
    const pushed = await api<{ rejected: unknown[] }>(page, "POST", "/sync/push", {
      deviceId: "back-office",
      changes: [
        {
          entityType: "invoice",
          entityId: "parties-inv-1",
          operation: "create",
          clientTimestamp: AT,
          payload: {
            id: "parties-inv-1",
            documentType: "SaleInvoice",
            invoiceNumber: "INV-0001",
            partyId,
            invoiceDate: "2026-03-05",
            subtotalPesewas: 11800,
            totalPesewas: 11800,
            balancePesewas: 11800,
            status: "Sent",
            createdByUserId: "",
            lineItems: [line],
          },
        },
        {
          entityType: "payment",
          entityId: "parties-pay-1",
          operation: "create",
          clientTimestamp: AT,
          payload: {
            id: "parties-pay-1",
            direction: "In",
            partyId,
            invoiceId: "parties-inv-1",
            accountId: "acc-1",
            amountPesewas: 5000,
            paymentDate: "2026-03-09",
            paymentMethod: "MobileMoney",
            createdByUserId: "",
          },
        },
      ],
    });
    expect(pushed.envelope.data.rejected).toEqual([]);

    await page.click("text=Statement");
    await page.waitForSelector("text=Account activity for the selected period");
    await page.fill("#statement-from", "2026-03-01");
    await page.fill("#statement-to", "2026-03-31");
    await page.waitForSelector("h1:has-text('Statement: Ama Mensah')");
    await page.waitForSelector("td:has-text('Invoice INV-0001')");
    await page.waitForSelector("td:has-text('Payment received for INV-0001')");
    const closing = page.locator("tr:has-text('Closing Balance') td").last();
    await expect(closing.textContent()).resolves.toBe("GHS 80.50");
    await page.screenshot({ path: "test-results/party-statement.png" });
    await page.fill("#statement-from", "2026-05-01");
    await page.fill("#statement-to", "2026-05-31");
    await page.waitForSelector("text=No transactions in this period.");

    // A second device sees the party, with the service's figures while its database opens.
    const other = await signedInPage(browser);
    await open(other, "/parties");
    await other.waitForSelector("td:has-text('Ama Mensah')");
    await other.screenshot({ path: "test-results/party-list.png" });
    await other.context().close();

    // Deleting the group unassigns the party.
    await open(page, "/settings/party-groups");
    await page.waitForSelector("tr:has-text('Wholesale Customers') td:has-text('1')");
    await page.click("button[aria-label='Actions for Wholesale Customers']");
    await page.click("[role=menuitem]:has-text('Delete')");
    await page.waitForSelector(
      'text=Delete group "Wholesale Customers"? Parties in this group will be unassigned.',
    );
    await page.click("[role=alertdialog] button:has-text('Delete')");
    await page.waitForSelector("text=Party group deleted");
    await page.waitForSelector("text=No party groups found. Create one to organize your parties.");
    const unassigned = await api<PartyAnswer>(page, "GET", `/parties/${partyId}`);
    expect(unassigned.envelope.data.groupId).toBeUndefined();

    // Delete from the detail page.
    await open(page, `/parties/${partyId}`);
    await page.waitForSelector("h1:has-text('Ama Mensah')");
    await page.click("button:has-text('Delete')");
    await page.waitForSelector('text=Delete "Ama Mensah"? This cannot be undone.');
    await page.click("[role=alertdialog] button:has-text('Delete')");
    await page.waitForSelector("text=Party deleted");
    await page.waitForURL("**/parties");
    await page.waitForSelector("text=No parties found. Add your first customer or vendor!");
    await page.context().close();
  });
});
