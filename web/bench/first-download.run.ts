import { join } from "node:path";
import { expect, it } from "vitest";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { launchPersistent } from "../e2e/browser";
import { lastSignInCode } from "../e2e/outbox";
import { SyncService, type StoreKind } from "../e2e/sync-service";
import { builtClient, TEST_CLIENT } from "../e2e/client-builds";

/*
 * The first download of a company into an empty client, in Debian's Chromium with the built
 * client (web/dist) served by lumeno-server. The service is seeded through /sync/push with
 * LUMENO_BENCH_RECORDS records (100,000 by default): 45 % parties, 45 % items, 10 % sale invoices
 * with one line each. The browser signs in through the screens; the client opens the company's
 * new local database and shows the start-up data gate while the first download runs. Timed: from
 * the gate's appearance, and from the sign-in click, until the dashboard shows with the indicator
 * at "Synced". The local row counts are then read through the diagnostics page.
 */
const stamp = "2026-03-01T09:00:00.000Z";

function seedChange(i: number, total: number, userId: string) {
  const parties = Math.floor(total * 0.45);
  const items = Math.floor(total * 0.45);
  const n = String(i).padStart(7, "0");
  if (i < parties) {
    const id = `p-${n}`;
    return {
      entityType: "party",
      entityId: id,
      payload: { id, name: `Customer ${n}`, type: "Customer" },
    };
  }
  if (i < parties + items) {
    const id = `i-${n}`;
    const payload = { id, name: `Item ${n}`, type: "Product", salePricePesewas: 1_000 + (i % 500) };
    return { entityType: "item", entityId: id, payload };
  }
  const id = `inv-${n}`;
  const lineItems = [
    {
      id: `${id}-l1`,
      invoiceId: id,
      description: "Rice 50kg",
      quantity: 2,
      unitPricePesewas: 4_500,
      totalPesewas: 9_000,
      createdAt: stamp,
      updatedAt: stamp,
    },
  ];
  const payload = {
    id,
    documentType: "SaleInvoice",
    invoiceNumber: `INV-${n}`,
    partyId: `p-${String(i % parties).padStart(7, "0")}`,
    invoiceDate: "2026-03-01",
    subtotalPesewas: 9_000,
    totalPesewas: 9_000,
    balancePesewas: 9_000,
    status: "Sent",
    createdByUserId: userId,
    lineItems,
  };
  return { entityType: "invoice", entityId: id, payload };
}

interface CpuProfile {
  nodes: { id: number; callFrame: { functionName: string; url: string; lineNumber: number } }[];
  samples?: number[];
  timeDeltas?: number[];
}

function printTopFunctions(profile: CpuProfile): void {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map<string, number>();
  (profile.samples ?? []).forEach((id, i) => {
    const frame = byId.get(id)?.callFrame;
    const name = frame
      ? `${frame.functionName || "(anonymous)"} ${frame.url.split("/").pop() ?? ""}:${frame.lineNumber}`
      : "?";
    self.set(name, (self.get(name) ?? 0) + (profile.timeDeltas?.[i] ?? 0) / 1000);
  });
  const top = [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 25);
  for (const [name, ms] of top) console.log(`${ms.toFixed(0).padStart(8)} ms  ${name}`);
}

it("downloads a large company into an empty client in Chromium", async () => {
  const total = Number(process.env["LUMENO_BENCH_RECORDS"] ?? 100_000);
  const store = (process.env["LUMENO_BENCH_STORE"] ?? "sqlite") as StoreKind;
  const service = new SyncService(store, builtClient(TEST_CLIENT));
  await service.start();
  // A profile on disk, as a user's browser has: IndexedDB then really writes and flushes.
  const profile = mkdtempSync(join(tmpdir(), "lumeno-bench-profile-"));
  const browser = await launchPersistent(profile);
  try {
    const phone = "0241234567";
    const owner = await service.signIn(phone, "Bench Traders");
    let start = performance.now();
    for (let first = 0; first < total; first += 500) {
      const changes = [];
      for (let i = first; i < Math.min(first + 500, total); i += 1) {
        changes.push({
          ...seedChange(i, total, owner.userId),
          operation: "create",
          clientTimestamp: stamp,
        });
      }
      const pushed = await service.call("POST", "/sync/push", { deviceId: "seed", changes }, owner);
      expect((pushed.data as { rejected: unknown[] }).rejected).toEqual([]);
    }
    const seedSeconds = (performance.now() - start) / 1000;

    const page = await browser.newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.goto(`${service.baseUrl}/login`);
    await page.fill("#phone", phone);
    await page.click("text=Send OTP");
    await page.waitForSelector("text=Enter the code sent to your WhatsApp");
    const code = lastSignInCode(service.outboxPath, phone);
    for (const [i, digit] of [...code].entries()) {
      await page.fill(`[aria-label="Digit ${i + 1}"]`, digit);
    }
    // With one company the client opens it straight after sign-in: it creates and migrates the
    // empty local database, then the start-up data gate shows while the first download runs.
    // LUMENO_BENCH_PROFILE=1: a CPU profile of the page during the whole run, summed by function.
    const profiler = process.env["LUMENO_BENCH_PROFILE"]
      ? await page.context().newCDPSession(page)
      : null;
    await profiler?.send("Profiler.enable");
    await profiler?.send("Profiler.start");
    start = performance.now();
    await page.click("text=Verify & Sign In");
    await page.waitForSelector("text=Setting up your data...", { timeout: 120_000 });
    const gateShown = performance.now();
    await page.screenshot({ path: "test-results/first-download-gate.png" });
    await page.waitForSelector("text=Dashboard", { timeout: 1_200_000 });
    await page.waitForSelector("text=Synced", { timeout: 60_000 });
    const done = performance.now();
    const firstDownloadSeconds = (done - gateShown) / 1000;
    if (profiler) printTopFunctions((await profiler.send("Profiler.stop")).profile);
    const signInToReadySeconds = (done - start) / 1000;
    await page.screenshot({ path: "test-results/first-download-done.png" });

    await page.goto(`${service.baseUrl}/diagnostics/database?company=${String(owner.companyId)}`);
    await page.waitForFunction(() => window.lumenoDb !== undefined);
    const counts = await page.evaluate(async () => {
      const db = window.lumenoDb;
      const count = async (table: string) =>
        Number((await db?.queryOne(`SELECT COUNT(*) AS n FROM ${table}`))?.["n"]);
      return {
        parties: await count("parties"),
        items: await count("items"),
        invoices: await count("invoices"),
        lines: await count("invoice_line_items"),
      };
    });
    expect(counts.parties + counts.items + counts.invoices).toBe(total);

    console.log(
      JSON.stringify({
        store,
        records: total,
        counts,
        seedSeconds,
        firstDownloadSeconds,
        signInToReadySeconds,
      }),
    );
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
    await service.dispose();
  }
});
