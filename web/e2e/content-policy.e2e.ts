import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { callApi, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { open, toast } from "./client-page";
import { ownerWithCompany, sharedService, signInAndSync } from "./sign-in";

// The client in a browser, served by the service with its content security policy: every screen
// below loads and works with the policy in force, and nothing it does is reported as a violation
// (a violation would be something the policy blocked).

const PHONE = "0201270001";

/** Collects what the policy blocks: the page's violation events and the console's reports. */
function recordViolations(page: Page): string[] {
  const seen: string[] = [];
  page.on("console", (message) => {
    if (message.text().includes("Content Security Policy")) seen.push(message.text());
  });
  page.on("pageerror", (error) => seen.push(`page error: ${error.message}`));
  return seen;
}

describe("the content security policy in the browser", () => {
  let browser: Browser;
  let owner: ApiUser;
  let companyId: string;

  beforeAll(async () => {
    browser = await launchBrowser();
    const page = await browser.newPage();
    ({ owner, companyId } = await ownerWithCompany(page, sharedService(), PHONE, "Kofi Hardware"));
    const headers = { ...owner.auth, "X-Company-Id": companyId };
    const party = await callApi<{ id: string }>(
      page,
      "POST",
      "/parties",
      { name: "Ama Mensah", type: "Customer" },
      headers,
    );
    await callApi(
      page,
      "POST",
      "/invoices",
      {
        documentType: "SaleInvoice",
        partyId: party.envelope.data.id,
        invoiceDate: "2026-03-01",
        lineItems: [{ description: "Cement 50kg", quantity: 3, unitPricePesewas: 9500 }],
      },
      headers,
    );
    await callApi(
      page,
      "POST",
      "/items",
      { name: "Cement 50kg", type: "Product", salePricePesewas: 9500 },
      headers,
    );
    await page.close();
  });
  afterAll(async () => {
    await browser.close();
  });

  it("is sent with the client and blocks scripts the client is not built from", async () => {
    const page = await browser.newPage();
    await page.goto(`${inject("baseUrl")}/login`);
    const checks = await page.evaluate(async () => {
      const policy = (await fetch("/invoices")).headers.get("content-security-policy");
      const injected = document.createElement("script");
      injected.textContent = "window.__injectedRan = true;";
      document.head.append(injected);
      let evalBlocked = false;
      try {
        (0, eval)("1");
      } catch {
        evalBlocked = true;
      }
      let outside = "allowed";
      try {
        await fetch("https://example.com/");
      } catch {
        outside = "blocked";
      }
      return {
        policy,
        injectedRan: (window as { __injectedRan?: boolean }).__injectedRan === true,
        evalBlocked,
        outside,
      };
    });
    expect(checks.policy).toContain("script-src 'self' 'wasm-unsafe-eval';");
    expect(checks.policy).toContain("connect-src 'self';");
    expect(checks).toMatchObject({ injectedRan: false, evalBlocked: true, outside: "blocked" });
    await page.close();
  });

  it("lets every kind of screen load and work without a violation", async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    const violations = recordViolations(page);
    await page.addInitScript(() => {
      document.addEventListener("securitypolicyviolation", (event) =>
        console.error(
          `Content Security Policy violation: ${event.violatedDirective} ${event.blockedURI}`,
        ),
      );
    });

    // Start-up: the compiled SQLite module, the company database, the first sync, the dashboard.
    await signInAndSync(page, sharedService(), PHONE);
    await page.waitForSelector("h1:has-text('Dashboard')");

    // A form and its toast, which carries the toast library's own stylesheet.
    await open(page, "/parties/new");
    await page.fill("#party-name", "Yaw Boateng");
    await page.click("button:has-text('Create Party')");
    await toast(page, "Party created");
    const toaster = page.locator("[data-sonner-toaster]").first();
    expect(await toaster.evaluate((element) => getComputedStyle(element).position)).toBe("fixed");

    // The document editor with its pickers and running totals.
    await open(page, "/invoices/new");
    await page.waitForSelector("text=Line Items");
    await page.fill("[aria-label='Quantity, line 1']", "2");
    await page.fill("[aria-label='Price, line 1']", "10");
    await page.waitForFunction(
      () => document.querySelector("[data-testid='total-Total']")?.textContent !== "GHS 0.00",
    );

    // A PDF drawn on the device and shown in a frame from a blob: address.
    await open(page, "/settings/invoice-template");
    await page.click("button[aria-pressed]:has-text('Modern')");
    await page.waitForSelector("iframe[title='Invoice PDF Preview'][src^='blob:']", {
      timeout: 30_000,
    });

    // The charts, downloaded as a chunk of their own.
    await open(page, "/analytics");
    await page.waitForSelector("h1:has-text('Analytics')");
    await page.waitForSelector(".recharts-surface", { timeout: 30_000 });

    await page.screenshot({ path: "test-results/content-policy-analytics.png" });
    expect(violations).toEqual([]);
    await context.close();
  });
});
