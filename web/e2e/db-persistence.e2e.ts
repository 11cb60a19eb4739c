import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchBrowser, launchPersistent } from "./browser";
import { CURRENT_SCHEMA_VERSION } from "@db/migrations/migration-list";

// The built client's local database in Chromium, driven through "/diagnostics/database", which
// runs the real DatabaseGate and exposes the module on window.lumenoDb while it is shown.

async function openCompany(page: Page, companyId: string): Promise<void> {
  await page.goto(`${inject("baseUrl")}/diagnostics/database?company=${companyId}`);
  await page.waitForFunction(() => window.lumenoDb !== undefined, undefined, { timeout: 30_000 });
  await page
    .getByTestId("schema-version")
    .filter({ hasText: String(CURRENT_SCHEMA_VERSION) })
    .waitFor();
}

async function addParty(page: Page, id: string, name: string): Promise<void> {
  await page.evaluate(
    ([partyId, partyName]) =>
      window.lumenoDb?.execSQL(
        "INSERT INTO parties (id, name, type, created_at, updated_at) " +
          "VALUES (?, ?, 'Customer', '2026-01-05T10:00:00.000Z', '2026-01-05T10:00:00.000Z')",
        [partyId, partyName],
      ),
    [id, name] as const,
  );
}

async function partyNames(page: Page): Promise<string[]> {
  return page.evaluate(async () => {
    const rows = (await window.lumenoDb?.queryAll("SELECT name FROM parties ORDER BY name")) ?? [];
    return rows.map((row) => String(row["name"]));
  });
}

describe("the local database in Chromium", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser.close();
  });

  it("loads the engine's .wasm from the build output and migrates to the current schema version", async () => {
    const page = await browser.newPage();
    const wasm = page.waitForResponse((response) => /\/assets\/[^/]+\.wasm$/.test(response.url()));
    await openCompany(page, "e2e-fresh");
    const response = await wasm;
    expect(response.status()).toBe(200);
    expect(response.headers()["content-type"]).toBe("application/wasm");
    await expect(page.locator("td", { hasText: "expense_categories" }).count()).resolves.toBe(1);
    await page.close();
  });

  it("keeps rows across a page reload", async () => {
    const page = await browser.newPage();
    await openCompany(page, "e2e-reload");
    await addParty(page, "p1", "Ama Stores");
    await page.reload();
    await openCompany(page, "e2e-reload");
    await expect(partyNames(page)).resolves.toEqual(["Ama Stores"]);
    await page.close();
  });

  it("keeps each company's rows in its own store", async () => {
    const page = await browser.newPage();
    await openCompany(page, "e2e-company-a");
    await addParty(page, "a1", "Alpha Ltd");
    await openCompany(page, "e2e-company-b");
    await expect(partyNames(page)).resolves.toEqual([]);
    await addParty(page, "b1", "Beta Ventures");
    await openCompany(page, "e2e-company-a");
    await expect(partyNames(page)).resolves.toEqual(["Alpha Ltd"]);
    const stores = await page.evaluate(async () =>
      (await indexedDB.databases()).map((database) => database.name ?? "").sort(),
    );
    expect(stores).toEqual(
      expect.arrayContaining(["lumeno-e2e-company-a", "lumeno-e2e-company-b"]),
    );
    await page.close();
  });

  it("shows the gate's error screen for a damaged store and for an unsafe company id", async () => {
    const page = await browser.newPage();
    await page.goto(`${inject("baseUrl")}/`);
    await page.evaluate(writeDamagedStore, "lumeno-e2e-damaged");
    await page.goto(`${inject("baseUrl")}/diagnostics/database?company=e2e-damaged`);
    await page.getByRole("heading", { name: "Database Error" }).waitFor();
    await expect(page.locator(".database-gate-error-text").textContent()).resolves.toBe(
      "Failed to open the local database lumeno_e2e-damaged.db: file is not a database",
    );
    await expect(page.getByRole("button", { name: "Retry" }).isVisible()).resolves.toBe(true);
    await page.goto(`${inject("baseUrl")}/diagnostics/database?company=..%2Fother`);
    await page.getByRole("heading", { name: "Database Error" }).waitFor();
    await page.screenshot({ path: "test-results/db-gate-error.png" });
    await page.close();
  });
});

describe("one company in two tabs", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser.close();
  });

  it("explains that the company is open elsewhere, and Retry reloads once it is free", async () => {
    const context = await browser.newContext();
    const first = await context.newPage();
    await openCompany(first, "e2e-two-tabs");
    const second = await context.newPage();
    await second.goto(`${inject("baseUrl")}/diagnostics/database?company=e2e-two-tabs`);
    await second.getByRole("heading", { name: "Database Error" }).waitFor({ timeout: 20_000 });
    await expect(second.locator(".database-gate-error-text").textContent()).resolves.toContain(
      "database is locked (the company is open in another window or tab)",
    );
    await first.close();
    await second.getByRole("button", { name: "Retry" }).click();
    await second
      .getByTestId("schema-version")
      .filter({ hasText: String(CURRENT_SCHEMA_VERSION) })
      .waitFor();
    await context.close();
  });
});

describe("the local database across a browser restart", () => {
  let profile: string;
  beforeAll(async () => {
    profile = await mkdtemp(join(tmpdir(), "lumeno-db-profile-"));
  });
  afterAll(async () => {
    await rm(profile, { recursive: true, force: true });
  });

  it("keeps rows written before the browser closed", async () => {
    const first = await launchPersistent(profile);
    const page = await first.newPage();
    await openCompany(page, "e2e-restart");
    await addParty(page, "r1", "Kofi Traders");
    await first.close();

    const second = await launchPersistent(profile);
    const again = await second.newPage();
    await openCompany(again, "e2e-restart");
    await expect(partyNames(again)).resolves.toEqual(["Kofi Traders"]);
    await second.close();
  });
});

/** Lays out an IndexedDB page store as the client's page store does, holding 8 KiB of garbage. */
async function writeDamagedStore(storageName: string): Promise<void> {
  const path = `/${storageName.replace("lumeno-", "lumeno_")}.db`;
  const database = await new Promise<IDBDatabase>((resolve, reject) => {
    const request = indexedDB.open(storageName, 6);
    request.onupgradeneeded = () => {
      request.result.createObjectStore("blocks", { keyPath: ["path", "offset", "version"] });
      request.result.createObjectStore("metadata", { keyPath: "name" });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  await new Promise<void>((resolve, reject) => {
    const tx = database.transaction(["blocks", "metadata"], "readwrite");
    tx.objectStore("metadata").put({ name: path, fileSize: 8192, version: 0 });
    tx.objectStore("blocks").put({
      path,
      offset: 0,
      version: 0,
      data: new Uint8Array(8192).fill(7),
    });
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
  });
  database.close();
}
