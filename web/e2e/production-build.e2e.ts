import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchBrowser } from "./browser";
import { builtClient, PRODUCTION_CLIENT, TEST_CLIENT } from "./client-builds";
import { removeServiceData, startOwnService, type OwnService } from "./own-service";

// The database diagnostics page opens any company's database without signing in and puts the
// database module on `window`: the client as it ships must not have it, the test build must.

function filesMentioning(folder: string, texts: readonly string[]): string[] {
  const found: string[] = [];
  for (const entry of readdirSync(builtClient(folder), { recursive: true, withFileTypes: true })) {
    if (!entry.isFile() || !/\.(js|html)$/.test(entry.name)) continue;
    const content = readFileSync(join(entry.parentPath, entry.name), "utf8");
    if (texts.some((text) => content.includes(text))) found.push(entry.name);
  }
  return found;
}

/**
 * Opens the page and answers what it was given: the test build's page once its database is open;
 * in the shipped client, what it has after the time the test build needs (nothing, unless it too
 * opens the database).
 */
async function openDiagnostics(page: Page, origin: string, companyId: string, present: boolean) {
  await page.goto(`${origin}/diagnostics/database?company=${companyId}`);
  const opened = () =>
    page.evaluate(
      async (id) =>
        window.lumenoDb !== undefined ||
        (await indexedDB.databases()).some((d) => d.name === `lumeno-${id}`),
      companyId,
    );
  for (let waited = 0; waited < 20_000 && !(await opened()); waited += 250) {
    await page.waitForTimeout(250);
  }
  if (present) {
    await page.waitForFunction(() => window.lumenoDb !== undefined, undefined, { timeout: 60_000 });
  }
  return page.evaluate(async (id) => {
    const databases = await indexedDB.databases();
    return {
      module: window.lumenoDb !== undefined,
      heading: document.querySelector("h1")?.textContent ?? null,
      database: databases.some((d) => d.name === `lumeno-${id}`),
    };
  }, companyId);
}

describe("the database diagnostics page", () => {
  let browser: Browser;
  let production: OwnService;

  beforeAll(async () => {
    browser = await launchBrowser();
    production = await startOwnService([], PRODUCTION_CLIENT);
  });
  afterAll(async () => {
    await browser.close();
    await production.stop();
    removeServiceData(production);
  });

  it("is in the test build only", () => {
    const texts = ["lumenoDb", "/diagnostics/database"];
    expect(filesMentioning(PRODUCTION_CLIENT, texts)).toEqual([]);
    expect(filesMentioning(TEST_CLIENT, texts).length).toBeGreaterThan(0);
  });

  it("opens no database and exposes nothing in the client as it ships", async () => {
    const page = await browser.newPage();
    expect(await openDiagnostics(page, production.origin, "shipped", false)).toEqual({
      module: false,
      heading: null,
      database: false,
    });
    await page.close();

    // The same steps find the page in the test build, so the check above can fail.
    const testPage = await browser.newPage();
    expect(await openDiagnostics(testPage, inject("baseUrl"), "tested", true)).toEqual({
      module: true,
      heading: "Local database",
      database: true,
    });
    await testPage.close();
  });
});
