import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchBrowser } from "./browser";

describe("the built client in Chromium", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser.close();
  });

  it("navigates in-app and comes back at a deep route after a reload", async () => {
    const page = await browser.newPage();
    await page.goto(inject("baseUrl"));
    await expect(page.locator("h1").textContent()).resolves.toBe("Lumeno");
    await page.click("text=Reports");
    await page.waitForURL("**/reports");
    await page.reload();
    await expect(page.locator("h1").textContent()).resolves.toBe("Reports");
    await page.screenshot({ path: "test-results/reports.png" });
  });
});
