import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchBrowser } from "./browser";
import { lastSignInCode } from "./outbox";

async function typeCode(page: Page, code: string) {
  for (const [i, digit] of [...code].entries()) {
    await page.fill(`[aria-label="Digit ${i + 1}"]`, digit);
  }
}

describe("a new user in Chromium against the real service", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser.close();
  });

  it("signs in with a code, creates a business, syncs, manages tax rates and signs out", async () => {
    const baseUrl = inject("baseUrl");
    const phone = "0551234567";
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });

    await page.goto(`${baseUrl}/settings/tax-rates`);
    await page.waitForURL("**/login");
    await page.fill("#phone", "0441234567");
    await page.click("text=Send OTP");
    await expect(page.locator("text=Enter a valid Ghana phone number").count()).resolves.toBe(1);

    await page.fill("#phone", phone);
    await page.click("text=Send OTP");
    await page.waitForSelector("text=Enter the code sent to your WhatsApp");
    await typeCode(page, "000000");
    await page.click("text=Verify & Sign In");
    await page.waitForSelector("[role=alert]");
    await typeCode(page, lastSignInCode(inject("outboxPath"), phone));
    await page.click("text=Verify & Sign In");

    // No company yet: the create form opens at once; one character is not a name.
    await page.waitForURL("**/select-company");
    await page.fill("#business-name", "K");
    await expect(page.locator("text=Create Business").isDisabled()).resolves.toBe(true);
    await page.fill("#business-name", "Kofi Ventures");
    await page.click("text=Create Business");

    // The local database opens, the first synchronisation runs, the frame shows.
    await page.waitForSelector("text=Dashboard");
    await page.waitForSelector("text=Synced");
    await expect(page.locator("text=Kofi Ventures").count()).resolves.toBeGreaterThan(0);

    // The starting rates come from the service, in force as Ghana's law stands.
    await page.goto(`${baseUrl}/settings/tax-rates`);
    await page.waitForSelector("text=Standard VAT");
    await page.reload();
    await page.waitForSelector("text=Standard VAT");
    expect(new URL(page.url()).pathname).toBe("/settings/tax-rates");
    await page.screenshot({ path: "test-results/tax-rates.png" });

    await page.click("button:has-text('Kofi Ventures')");
    await page.click("text=Sign Out");
    await page.waitForURL("**/login");
    await page.goto(`${baseUrl}/`);
    await page.waitForURL("**/login");
  });
});
