import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callApi, signInThroughScreen, typeCode } from "./accounts";
import { launchBrowser } from "./browser";
import { removeServiceData, startOwnService, type OwnService } from "./own-service";
import { lastSignInCode, readOutbox } from "./outbox";
import { toast } from "./client-page";

// A service of this file's own: codes live 6 s and may be re-sent every 3 s, and the last flow
// stops it.
const CODE_SECONDS = 6;
const COOLDOWN_SECONDS = 3;
const PHONE = "0271234567";

const digits = (page: Page) =>
  page.evaluate(() =>
    Array.from({ length: 6 }, (_, i) => {
      const box = document.querySelector<HTMLInputElement>(`[aria-label="Digit ${String(i + 1)}"]`);
      return { value: box?.value ?? "", disabled: box?.disabled ?? true };
    }),
  );

async function pasteInto(page: Page, selector: string, text: string) {
  await page.evaluate(
    ({ selector, text }) => {
      const data = new DataTransfer();
      data.setData("text", text);
      const target = document.querySelector(selector);
      target?.dispatchEvent(
        new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }),
      );
    },
    { selector, text },
  );
}

describe("sign-in, onboarding and company settings against the service", () => {
  let browser: Browser;
  let service: OwnService;
  let page: Page;

  beforeAll(async () => {
    service = await startOwnService([
      "--otp-ttl",
      String(CODE_SECONDS),
      "--otp-cooldown",
      String(COOLDOWN_SECONDS),
    ]);
    browser = await launchBrowser();
    page = await (await browser.newContext({ viewport: { width: 1280, height: 900 } })).newPage();
  });
  afterAll(async () => {
    await browser.close();
    await service.stop();
    removeServiceData(service);
  });

  it("refuses wrong numbers and a missing e-mail address before sending anything", async () => {
    await page.goto(`${service.origin}/login`);
    for (const wrong of ["0441234567", "241234567", "02412345", "02a1234567"]) {
      await page.fill("#phone", wrong);
      await page.click("text=Send OTP");
      await page.waitForSelector("text=Enter a valid Ghana phone number");
    }
    await page.fill("#phone", "0241234567");
    await page.click("button:has-text('Email')");
    await page.click("text=Send OTP");
    await page.waitForSelector("text=Enter your email address");
    expect(readOutbox(service.outboxPath)).toEqual([]);
    await page.click("button:has-text('WhatsApp')");
    await page.click("text=Send OTP");
    await page.waitForSelector("text=Enter the code sent to your WhatsApp");
    expect(readOutbox(service.outboxPath).map((line) => line.to)).toEqual(["0241234567"]);
  });

  it("counts the resend down, fills six boxes from a paste and locks them when the code expires", async () => {
    await page.click("text=Change phone number");
    await page.fill("#phone", PHONE);
    await page.click("text=Send OTP");
    await page.waitForSelector(`text=Resend in ${String(COOLDOWN_SECONDS)}s`);
    await expect(page.locator("button:has-text('Resend in')").isDisabled()).resolves.toBe(true);
    await page.waitForSelector("button:has-text('Resend OTP'):not([disabled])");

    await pasteInto(page, '[aria-label="Digit 2"]', "code 12345678");
    expect((await digits(page)).map((d) => d.value).join("")).toBe("123456");

    await page.waitForSelector("text=Code expired. Please request a new one.", { timeout: 15_000 });
    expect((await digits(page)).every((d) => d.disabled)).toBe(true);
    await expect(page.locator("text=Verify & Sign In").isDisabled()).resolves.toBe(true);

    await page.click("text=Resend OTP");
    await page.waitForSelector('[aria-label="Digit 1"]:not([disabled])');
    await typeCode(page, lastSignInCode(service.outboxPath, PHONE));
    await page.click("text=Verify & Sign In");
  });

  it("opens the create form for a user without a business and refuses a one-letter name", async () => {
    await page.waitForURL("**/select-company");
    await page.waitForSelector("text=Create your first business to get started");
    await page.fill("#business-name", " K ");
    await expect(page.locator("text=Create Business").isDisabled()).resolves.toBe(true);
    await page.fill("#business-name", "Abena Stores");
    await page.click("text=Create Business");
    await page.waitForSelector("text=Synced", { state: "attached" });
  });

  it("saves the settings as typed, with empty expiry alert days as 90", async () => {
    await page.goto(`${service.origin}/settings/company`);
    await page.waitForSelector("text=Company Settings");
    await page.fill("#company-name", "   ");
    await page.click("text=Save Settings");
    await toast(page, "Company name is required.");

    await page.fill("#company-name", "Abena Stores Ltd");
    await page.fill("#company-city", "Kumasi");
    await page.click("#company-business-type");
    await page.click("[role=option]:has-text('Pharmacy')");
    await page.fill("#company-pharmacyLicenseNumber", "PH-777");
    await page.fill("#company-expiry-alert-days", "");
    await page.click("#company-multi-currency");
    await page.waitForSelector("text=Supported currencies: GHS, USD.");
    await page.click("text=Save Settings");
    await toast(page, "Company settings updated");

    const record = await readCompany(page);
    expect(record).toMatchObject({
      name: "Abena Stores Ltd",
      city: "Kumasi",
      businessType: "Pharmacy",
      pharmacyLicenseNumber: "PH-777",
      expiryAlertDays: 90,
      multiCurrencyEnabled: true,
    });
    // The company is a pharmacy now: the sidebar shows its group, and Exchange Rates appears.
    await page.locator('nav[aria-label="Main navigation"] >> text=Pharmacy').waitFor();
    await page.locator('nav[aria-label="Settings"] >> text=Exchange Rates').waitFor();
  });

  it("refuses a 3 MB logo and a text file named .png, and takes a real image", async () => {
    const chooser = page.locator('input[aria-label="Logo file"]');
    await chooser.setInputFiles({
      name: "big.png",
      mimeType: "image/png",
      buffer: Buffer.alloc(3 * 1024 * 1024, 1),
    });
    await toast(page, "File too large. Maximum size is 2 MB.");
    // The service refuses it too when a caller skips the screen's check.
    const auth = await sessionHeaders(page);
    const direct = await page.evaluate(async (headers) => {
      const form = new FormData();
      form.append(
        "file",
        new Blob([new Uint8Array(3 * 1024 * 1024)], { type: "image/png" }),
        "big.png",
      );
      const response = await fetch("/api/v1/companies/current/logo", {
        method: "POST",
        headers,
        body: form,
      });
      return { status: response.status, text: await response.text() };
    }, auth);
    expect(direct.status).toBe(413);
    expect(direct.text).toContain("PAYLOAD_TOO_LARGE");
    await chooser.setInputFiles({
      name: "notes.png",
      mimeType: "image/png",
      buffer: Buffer.from("these are my notes, not a picture"),
    });
    await toast(page, "Invalid file type. Use PNG, JPG, or WebP.");
    expect((await readCompany(page))["logoUrl"] ?? null).toBeNull();

    await chooser.setInputFiles({ name: "logo.png", mimeType: "image/png", buffer: TINY_PNG });
    await toast(page, "Logo uploaded successfully");
    await page.waitForSelector('img[alt="Logo"]');
    expect(String((await readCompany(page))["logoUrl"])).toMatch(/\/api\/v1\/files\/logo-/);
    await page.screenshot({ path: "test-results/company-settings-light.png" });
    await page.evaluate(() => localStorage.setItem("lumeno-theme", "dark"));
    await page.setViewportSize({ width: 700, height: 900 });
    await page.reload();
    await page.waitForSelector("text=Pharmacy License Details");
    await page.screenshot({ path: "test-results/company-settings-dark-700.png" });
    await page.evaluate(() => localStorage.setItem("lumeno-theme", "light"));
    await page.setViewportSize({ width: 1280, height: 900 });
  });

  it("returns a user with one business to the remembered screen after signing in", async () => {
    await page.click("button:has-text('Abena Stores Ltd')");
    await page.click("text=Sign Out");
    await page.waitForURL("**/login");
    await page.goto(`${service.origin}/settings/company`);
    await page.waitForURL("**/login");
    await page.waitForTimeout(COOLDOWN_SECONDS * 1000);
    await signInThroughScreen(page, service.outboxPath, PHONE);
    await page.waitForURL("**/settings/company");
    await page.waitForSelector("text=Company Settings");
  });

  it("signs out while the service is stopped", async () => {
    await service.stop();
    await page.click("button:has-text('Abena Stores Ltd')");
    await page.click("text=Sign Out");
    await page.waitForURL("**/login");
    const stored = await page.evaluate(() => localStorage.getItem("auth-storage"));
    expect(stored ?? "").not.toContain('accessToken":"');
  });
});

/** The signed-in page's own bearer and company, read from its stored session. */
async function sessionHeaders(page: Page): Promise<Record<string, string>> {
  const auth = await page.evaluate(() => {
    const raw = localStorage.getItem("auth-storage") ?? "{}";
    const state = (
      JSON.parse(raw) as { state?: { accessToken?: string; selectedCompanyId?: string } }
    ).state;
    return { token: state?.accessToken ?? "", company: state?.selectedCompanyId ?? "" };
  });
  return { Authorization: `Bearer ${auth.token}`, "X-Company-Id": auth.company };
}

async function readCompany(page: Page): Promise<Record<string, unknown>> {
  const answer = await callApi<Record<string, unknown>>(
    page,
    "GET",
    "/companies/current",
    undefined,
    await sessionHeaders(page),
  );
  expect(answer.status).toBe(200);
  return answer.envelope.data;
}

// A 1 × 1 transparent PNG.
const TINY_PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==",
  "base64",
);
