import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchBrowser } from "./browser";
import { sharedService, signInAt, createBusinessThroughScreen } from "./sign-in";
import { toast } from "./client-page";

// The host's own page-side bridge script, wired to a host played inside the page: the store
// commands answer from memory and installing an update fails, as it does without a network.
const BRIDGE_JS = readFileSync(
  resolve(import.meta.dirname, "..", "..", "desktop", "src", "scripts", "bridge.js"),
  "utf8",
);

const PLAYED_HOST = `
(() => {
  const store = new Map();
  const answer = (command, args) => {
    switch (command) {
      case "store_load": return { ok: 1 };
      case "store_get": return { ok: store.has(args.key) ? store.get(args.key) : null };
      case "store_set": store.set(args.key, args.value); return { ok: null };
      case "store_delete": return { ok: store.delete(args.key) };
      case "store_save": return { ok: null };
      case "install_update": return { error: "Update install failed: no network" };
      default: return { error: "Not available here: " + command };
    }
  };
  const post = () => {};
  const postWithReply = (_name, message) =>
    Promise.resolve({ id: message.id, ...answer(message.command, message.args) });
  (${BRIDGE_JS.trim().replace(/;\s*$/, "")})(post, postWithReply);
})();
`;

const deliver = (page: Page, event: string, payload: unknown) =>
  page.evaluate(
    ({ event, payload }) => {
      const host = (
        window as unknown as { __LUMENO_HOST__: { __deliver: (e: string, p: unknown) => void } }
      ).__LUMENO_HOST__;
      host.__deliver(event, payload);
    },
    { event, payload },
  );

describe("the frame inside the desktop host's bridge", () => {
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    browser = await launchBrowser();
    // The service's policy is the browser's, which keeps calls on the service's own origin; inside
    // the host the host's policy applies instead, which lets the client call its built-in address.
    const context = await browser.newContext({
      viewport: { width: 1280, height: 800 },
      bypassCSP: true,
    });
    await context.addInitScript({ content: PLAYED_HOST });
    // Inside the host the client calls the service at its built-in address; the test's service
    // listens elsewhere, so those calls are passed on to it.
    const origin = inject("baseUrl");
    const cors = {
      "access-control-allow-origin": origin,
      "access-control-allow-headers": "*",
      "access-control-allow-methods": "GET, POST, PUT, DELETE, OPTIONS",
    };
    await context.route("http://localhost:5019/**", async (route) => {
      const request = route.request();
      if (request.method() === "OPTIONS") {
        await route.fulfill({ status: 204, headers: cors });
        return;
      }
      const target = request.url().replace("http://localhost:5019", origin);
      const response = await route.fetch({ url: target });
      await route.fulfill({ response, headers: { ...response.headers(), ...cors } });
    });
    page = await context.newPage();
    await signInAt(page, sharedService(), "0201110020");
    await createBusinessThroughScreen(page, "Host Test Shop");
    await page.waitForSelector("text=Synced", { state: "attached" });
  });
  afterAll(async () => {
    await browser.close();
  });

  it("offers an update in the banner and reports a failed install", async () => {
    await deliver(page, "update-available", { currentVersion: "0.1.5", newVersion: "0.2.0" });
    await page.waitForSelector("text=A new version (0.2.0) is available.");
    await page.click("text=Update now");
    await toast(page, "Update failed: Update install failed: no network");
    await expect(page.locator("button:has-text('Update now')").isEnabled()).resolves.toBe(true);
    await page.screenshot({ path: "test-results/desktop-update-banner.png" });
    await page.click('[role=status] button[aria-label="Close"]');
    await deliver(page, "update-available", { currentVersion: "0.1.5", newVersion: "0.3.0" });
    await page.waitForTimeout(300);
    await expect(page.locator("text=is available.").count()).resolves.toBe(0);
  });

  it("answers the menu's events: About, export, launch at startup, no update", async () => {
    await deliver(page, "show-about", { version: "" });
    const about = page.locator("[role=dialog]");
    await about.locator("text=Version 0.0.0").waitFor();
    await about.locator("text=Billing, invoicing & accounting for Ghanaian businesses").waitFor();
    await page.screenshot({ path: "test-results/desktop-about.png" });
    await about.locator("button:has-text('Close')").click();
    await about.waitFor({ state: "detached" });

    await deliver(page, "autostart-changed", true);
    await toast(page, "Lumeno will now launch at startup");
    await deliver(page, "no-update-available", null);
    await toast(page, "You're on the latest version");
    await deliver(page, "menu-export-data", null);
    await page.waitForURL("**/reports");
  });
});
