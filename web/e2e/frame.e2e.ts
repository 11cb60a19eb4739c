import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import {
  addMember,
  callApi,
  createCompanyByApi,
  signInByApi,
  signInThroughScreen,
  type ApiUser,
} from "./accounts";
import { launchBrowser } from "./browser";
import { sharedService, ownerWithCompany, signInAt } from "./sign-in";

const WIDE = { width: 1280, height: 800 };
const NARROW = { width: 600, height: 800 };
const mainNav = (page: Page) => page.locator('nav[aria-label="Main navigation"]');

async function newPage(browser: Browser, viewport = WIDE): Promise<Page> {
  const context = await browser.newContext({ viewport });
  return context.newPage();
}

async function waitForFrame(page: Page) {
  await mainNav(page).waitFor();
  await page.waitForSelector("text=Synced", { state: "attached" });
}

describe("the frame against the real service", () => {
  let browser: Browser;
  let owner: ApiUser;
  let companyId: string;
  const outbox = () => inject("outboxPath");

  beforeAll(async () => {
    browser = await launchBrowser();
    const page = await newPage(browser);
    ({ owner, companyId } = await ownerWithCompany(
      page,
      sharedService(),
      "0201110001",
      "Ama Provisions",
    ));
    await page.context().close();
  });
  afterAll(async () => {
    await browser.close();
  });

  it("returns a signed-out visit of a deep screen there after sign-in, and keeps sidebar and theme across a reload", async () => {
    const page = await newPage(browser);
    await page.goto(`${inject("baseUrl")}/settings/tax-rates`);
    await page.waitForURL("**/login");
    await signInThroughScreen(page, outbox(), "0201110001");
    await page.waitForURL("**/settings/tax-rates");

    await page.goto(`${inject("baseUrl")}/`);
    await waitForFrame(page);
    const aside = page.locator("aside");
    await expect(aside.getAttribute("data-state")).resolves.toBe("expanded");
    await page.keyboard.press("Control+b");
    await page.click('button[aria-label="Toggle theme"]');
    await page.click("[role=menuitem]:has-text('Dark')");
    await page.reload();
    await waitForFrame(page);
    await expect(aside.getAttribute("data-state")).resolves.toBe("collapsed");
    await expect(page.evaluate(() => document.documentElement.className)).resolves.toBe("dark");
    await expect(page.evaluate(() => document.cookie)).resolves.toContain("sidebar_state=false");
    await page.context().close();
  });

  it("shows the Pharmacy group only while the business type is Pharmacy", async () => {
    const page = await newPage(browser);
    await signInAt(page, sharedService(), "0201110001");
    await waitForFrame(page);
    await expect(mainNav(page).locator("text=Inventory").count()).resolves.toBe(1);
    await expect(mainNav(page).locator("text=Pharmacy").count()).resolves.toBe(0);

    const headers = { ...owner.auth, "X-Company-Id": companyId };
    const saved = await callApi(
      page,
      "PUT",
      "/companies/current",
      { businessType: "Pharmacy" },
      headers,
    );
    expect(saved.status).toBe(200);
    await page.reload();
    await waitForFrame(page);
    await mainNav(page).locator("text=Pharmacy").waitFor();
    await callApi(page, "PUT", "/companies/current", { businessType: "General" }, headers);
    await page.context().close();
  });

  it("sends a user with two companies and none selected to the company choice", async () => {
    const page = await newPage(browser);
    await page.goto(inject("baseUrl"));
    const kwame = await signInByApi(page, outbox(), "0201110002");
    await createCompanyByApi(page, kwame, "Kwame Hardware");
    await createCompanyByApi(page, kwame, "Kwame Foods");
    await signInAt(page, sharedService(), "0201110002", "/settings/company");
    await page.waitForURL("**/select-company");
    await page.goto(`${inject("baseUrl")}/settings/tax-rates`);
    await page.waitForURL("**/select-company");
    await page.waitForSelector("text=Choose a business to continue");
    await page.context().close();
  });

  it("turns a salesperson away from a screen that needs a right they lack, with one toast", async () => {
    const page = await newPage(browser);
    await page.goto(inject("baseUrl"));
    const esi = await signInByApi(page, outbox(), "0201110003");
    addMember(inject("dataDir"), companyId, esi.userId, "Salesperson");
    await signInAt(page, sharedService(), "0201110003", "/settings/tax-rates");
    await page.waitForSelector("text=You do not have permission to access this page.");
    await waitForFrame(page);
    expect(new URL(page.url()).pathname).toBe("/");
    await page.waitForTimeout(500);
    await expect(
      page.locator("text=You do not have permission to access this page.").count(),
    ).resolves.toBe(1);
    // The sidebar follows the role: sales yes, reports and settings' tax rates no.
    await expect(mainNav(page).locator("text=Sales").count()).resolves.toBe(1);
    await expect(mainNav(page).locator("text=Reports").count()).resolves.toBe(0);
    await page.context().close();
  });

  it("hides Sales and Purchases from a member without ViewInvoices", async () => {
    const page = await newPage(browser);
    await page.goto(inject("baseUrl"));
    const yaw = await signInByApi(page, outbox(), "0201110004");
    addMember(inject("dataDir"), companyId, yaw.userId, "Custom", [
      "ViewParties",
      "ViewItems",
      "UseSync",
    ]);
    await signInAt(page, sharedService(), "0201110004");
    await waitForFrame(page);
    const nav = mainNav(page);
    await expect(nav.locator("text=Parties").count()).resolves.toBe(1);
    await expect(nav.locator("text=Inventory").count()).resolves.toBe(1);
    for (const hidden of ["Sales", "Purchases", "Invoices", "Purchase Bills", "POS"]) {
      await expect(nav.locator(`text="${hidden}"`).count()).resolves.toBe(0);
    }
    await page.context().close();
  });

  it("draws the frame light and dark, expanded and collapsed, wide and narrow", async () => {
    for (const viewport of [WIDE, NARROW]) {
      const page = await newPage(browser, viewport);
      await signInAt(page, sharedService(), "0201110001", "/settings/tax-rates");
      await page.waitForSelector("text=Standard VAT");
      for (const theme of ["light", "dark"]) {
        await page.evaluate((t) => localStorage.setItem("lumeno-theme", t), theme);
        for (const expanded of [true, false]) {
          await page.evaluate((e) => {
            document.cookie = `sidebar_state=${String(e)}; path=/`;
          }, expanded);
          await page.reload();
          await page.waitForSelector("text=Standard VAT");
          if (viewport === NARROW && expanded) {
            await page.click('button[aria-label="Toggle Sidebar"]');
            await mainNav(page).waitFor();
          }
          const state =
            viewport === NARROW
              ? expanded
                ? "panel"
                : "closed"
              : expanded
                ? "expanded"
                : "collapsed";
          if (viewport === WIDE && !expanded) {
            await page.hover('nav[aria-label="Main navigation"] a[href="/parties"]');
            await page.locator("[role=tooltip]", { hasText: "Parties" }).waitFor();
          }
          await page.screenshot({
            path: `test-results/frame-${theme}-${state}-${String(viewport.width)}.png`,
          });
        }
      }
      await page.context().close();
    }
  });
});
