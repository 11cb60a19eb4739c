import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { sharedService, ownerWithCompany, signInAndSync } from "./sign-in";
import { open, toast } from "./client-page";

// Recurring invoices against the service: "Make Recurring" on an invoice fills the form from it,
// the template is listed, paused and resumed from the list, and deleted after a confirmation.

const PHONE = "0204500001";

interface TemplateAnswer {
  id: string;
  partyName: string;
  dayOfMonth: number;
  dueDateDaysAfter: number;
  isActive: boolean;
  totalPesewas: number;
  lineItems: { description: string; quantity: number; unitPricePesewas: number }[];
}

describe("recurring invoices", () => {
  let browser: Browser;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;
  let invoiceId: string;
  const api = <T>(method: string, path: string, body?: unknown) =>
    callApi<T>(page, method, path, body, { ...owner.auth, "X-Company-Id": companyId });

  beforeAll(async () => {
    browser = await launchBrowser();
    page = await (await browser.newContext({ viewport: { width: 1280, height: 900 } })).newPage();
    ({ owner, companyId } = await ownerWithCompany(
      page,
      sharedService(),
      PHONE,
      "Esi Water Supplies",
    ));
    const party = await api<{ id: string }>("POST", "/parties", {
      name: "Kojo Asante",
      type: "Customer",
    });
    // Dated the 31st and due 14 days later.
    const made = await api<{ id: string }>("POST", "/invoices", {
      documentType: "SaleInvoice",
      partyId: party.envelope.data.id,
      invoiceDate: "2026-05-31",
      dueDate: "2026-06-14",
      discountPesewas: 1_000,
      lineItems: [
        { description: "Dispenser rental", quantity: 1, unitPricePesewas: 15_000 },
        { description: "Water 18.9L", quantity: 4, unitPricePesewas: 2_500, taxRate: "Exempt" },
      ],
    });
    expect(made.status).toBe(201);
    invoiceId = made.envelope.data.id;
    await signInAndSync(page, sharedService(), PHONE, "/invoices");
  });
  afterAll(async () => {
    await browser.close();
  });

  it("makes a recurring invoice from an invoice", async () => {
    await open(page, `/invoices/${invoiceId}`);
    await page.click("button:text-is('Make Recurring')");
    await page.waitForSelector("h1:text-is('New Recurring Invoice')");
    await expect(page.inputValue("#recurring-party")).resolves.toBe("Kojo Asante");
    await expect(page.textContent("#recurring-day")).resolves.toContain("28");
    await expect(page.inputValue("#recurring-due")).resolves.toBe("14");
    await expect(page.inputValue("#recurring-end")).resolves.toBe("");
    await page.screenshot({ path: "test-results/recurring-form.png", fullPage: true });

    await page.click("button:text-is('Create Recurring Invoice')");
    await toast(page, "Recurring invoice created");
    await page.waitForSelector("h1:text-is('Recurring Invoice')");
    await page.waitForSelector("text=14 days after invoice");
    const id = decodeURIComponent(new URL(page.url()).pathname.split("/").pop() ?? "");
    const stored = (await api<TemplateAnswer>("GET", `/recurring-invoices/${id}`)).envelope.data;
    expect(stored).toMatchObject({
      partyName: "Kojo Asante",
      dayOfMonth: 28,
      dueDateDaysAfter: 14,
      isActive: true,
      // 15000 with VAT, NHIL and GETFund (20 %; the COVID levy is abolished), 10000 exempt,
      // less 1000.
      totalPesewas: 18_000 + 10_000 - 1_000,
    });
    expect(stored.lineItems.map((l) => [l.description, l.quantity, l.unitPricePesewas])).toEqual([
      ["Dispenser rental", 1, 15_000],
      ["Water 18.9L", 4, 2_500],
    ]);
    await page.screenshot({ path: "test-results/recurring-view.png", fullPage: true });
  });

  it("lists it, pauses and resumes it from the list", async () => {
    await open(page, "/recurring-invoices");
    const row = page.locator("tr", { hasText: "Kojo Asante" });
    await row.locator("text=Active").waitFor();
    await expect(row.textContent()).resolves.toContain("GHS 270.00");

    await row.locator("button[aria-label='Actions for Kojo Asante']").click();
    await page.click("[role=menuitem]:text-is('Pause')");
    await toast(page, "Recurring invoice paused");
    await row.locator("text=Paused").waitFor();
    await page.screenshot({ path: "test-results/recurring-list.png", fullPage: true });

    await row.locator("button[aria-label='Actions for Kojo Asante']").click();
    await page.click("[role=menuitem]:text-is('Resume')");
    await toast(page, "Recurring invoice resumed");
    await row.locator("text=Active").waitFor();
  });

  it("deletes it only once the user confirms", async () => {
    await page.locator("tr", { hasText: "Kojo Asante" }).click();
    await page.waitForSelector("h1:text-is('Recurring Invoice')");
    await page.click("button:text-is('Delete')");
    await page.click("[role=alertdialog] button:text-is('Cancel')");
    await expect(page.locator("h1:text-is('Recurring Invoice')").count()).resolves.toBe(1);

    await page.click("button:text-is('Delete')");
    await page.click("[role=alertdialog] button:text-is('Delete')");
    await toast(page, "Recurring invoice deleted");
    await page.waitForSelector("text=No recurring invoices yet. Create your first one!");
    const listed = await api<unknown[]>("GET", "/recurring-invoices");
    expect(listed.envelope.data).toEqual([]);
  });
});
