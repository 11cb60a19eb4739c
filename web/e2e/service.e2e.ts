import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { callApi } from "./accounts";
import { launchBrowser } from "./browser";
import { lastSignInCode } from "./outbox";

describe("the client served by lumeno-server", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser.close();
  });

  it("loads the client and a deep route from the service", async () => {
    const page = await browser.newPage();
    await page.goto(`${inject("baseUrl")}/select-company`);
    // Signed out, the client moves itself from that deep route to its sign-in screen.
    await page.waitForURL("**/login");
    await page.waitForSelector("text=Enter your phone number to sign in");
    const health = await page.evaluate(async () => (await fetch("/health")).status);
    expect(health).toBe(200);
  });

  it("signs in with the code from the outbox, creates a company and reads it back", async () => {
    const page = await browser.newPage();
    await page.goto(inject("baseUrl"));
    const phone = "0241234567";

    const sent = await callApi<{ expiresInSeconds: number; cooldownSeconds: number }>(
      page,
      "POST",
      "/auth/send-otp",
      { phoneNumber: phone, channel: "whatsapp" },
    );
    expect(sent.status).toBe(200);
    expect(sent.envelope.data.expiresInSeconds).toBeGreaterThan(0);

    const otpCode = lastSignInCode(inject("outboxPath"), phone);
    const verified = await callApi<{
      accessToken: string;
      refreshToken: string;
      user: { phoneNumber: string };
      companies: unknown[];
    }>(page, "POST", "/auth/verify-otp", { phoneNumber: phone, otpCode });
    expect(verified.envelope.success).toBe(true);
    expect(verified.envelope.data.user.phoneNumber).toBe(phone);
    const auth = { Authorization: `Bearer ${verified.envelope.data.accessToken}` };

    const created = await callApi<{ id: string; name: string; role: string }>(
      page,
      "POST",
      "/companies",
      { name: "Kofi Traders" },
      auth,
    );
    expect(created.envelope.data).toMatchObject({ name: "Kofi Traders", role: "Owner" });

    const current = await callApi<{ name: string; taxScheme: string }>(
      page,
      "GET",
      "/companies/current",
      undefined,
      { ...auth, "X-Company-Id": created.envelope.data.id },
    );
    expect(current.status).toBe(200);
    expect(current.envelope.data).toMatchObject({ name: "Kofi Traders", taxScheme: "Standard" });

    const wrong = await callApi(page, "POST", "/auth/verify-otp", {
      phoneNumber: phone,
      otpCode,
    });
    expect(wrong.status).toBe(400);
    expect(wrong.envelope.errors[0]?.code).toBe("INVALID_OTP");
  });
});
