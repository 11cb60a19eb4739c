import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { sharedService, ownerWithCompany, signInAt } from "./sign-in";
import { toast } from "./client-page";

interface ServiceRate {
  name: string;
  taxType: string;
  rate: number;
  effectiveFrom: string;
  effectiveTo: string | null;
  isActive: boolean;
}

const row = (page: Page, name: string) => page.locator("tr", { hasText: name });

describe("the tax-rate screens against the service", () => {
  let browser: Browser;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;

  const serviceRate = async (name: string) => {
    const list = await callApi<ServiceRate[]>(page, "GET", "/tax-rates", undefined, {
      ...owner.auth,
      "X-Company-Id": companyId,
    });
    return list.envelope.data.find((r) => r.name === name);
  };

  beforeAll(async () => {
    browser = await launchBrowser();
    page = await (await browser.newContext({ viewport: { width: 1280, height: 800 } })).newPage();
    ({ owner, companyId } = await ownerWithCompany(
      page,
      sharedService(),
      "0201110010",
      "Efua Imports",
    ));
    await signInAt(page, sharedService(), "0201110010", "/settings/tax-rates");
    await page.waitForSelector("text=Standard VAT");
  });
  afterAll(async () => {
    await browser.close();
  });

  it("creates a rate that the service then holds", async () => {
    await page.click("text=Add Tax Rate");
    await page.waitForSelector("text=New Tax Rate");
    await page.fill("#tax-rate-name", "Withholding on Services");
    await page.selectOption("#tax-rate-type", "WHT");
    await page.fill("#tax-rate-rate", "7.5");
    await page.fill("#tax-rate-from", "2026-02-01");
    await page.click("button[type=submit]");
    await toast(page, "Tax rate created");
    await page.waitForURL("**/settings/tax-rates");
    await row(page, "Withholding on Services").waitFor();
    await expect(row(page, "Withholding on Services").textContent()).resolves.toContain("7.5%");
    await expect(serviceRate("Withholding on Services")).resolves.toMatchObject({
      taxType: "WHT",
      rate: 7.5,
      effectiveFrom: "2026-02-01",
      isActive: true,
    });
  });

  it("edits it from the row menu", async () => {
    await page.click('button[aria-label="Actions for Withholding on Services"]');
    await page.click("[role=menuitem]:has-text('Edit')");
    await page.waitForSelector("text=Edit Tax Rate");
    await expect(page.inputValue("#tax-rate-rate")).resolves.toBe("7.5");
    await page.fill("#tax-rate-rate", "5");
    await page.fill("#tax-rate-to", "2026-12-31");
    await page.click("button[type=submit]");
    await toast(page, "Tax rate updated");
    await page.waitForURL("**/settings/tax-rates");
    await row(page, "Withholding on Services").locator("text=5%").waitFor();
    await expect(serviceRate("Withholding on Services")).resolves.toMatchObject({
      rate: 5,
      effectiveTo: "2026-12-31",
    });
  });

  it("asks before deactivating, keeps the rate on Cancel and deactivates on confirm", async () => {
    const menu = 'button[aria-label="Actions for Withholding on Services"]';
    await page.click(menu);
    await page.click("[role=menuitem]:has-text('Deactivate')");
    const dialog = page.locator("[role=alertdialog]");
    await dialog.locator("text=Deactivate this tax rate?").waitFor();
    await dialog.locator("button:has-text('Cancel')").click();
    await dialog.waitFor({ state: "detached" });
    await expect(serviceRate("Withholding on Services")).resolves.toMatchObject({ isActive: true });

    await page.click(menu);
    await page.click("[role=menuitem]:has-text('Deactivate')");
    await dialog.locator("button:has-text('Deactivate')").click();
    await toast(page, "Tax rate deactivated");
    await row(page, "Withholding on Services").locator("text=Inactive").waitFor();
    await expect(serviceRate("Withholding on Services")).resolves.toMatchObject({
      isActive: false,
    });
    // An inactive rate offers only Edit.
    await page.click(menu);
    await expect(page.locator("[role=menuitem]").allTextContents()).resolves.toEqual(["Edit"]);
    await page.keyboard.press("Escape");
  });
});
