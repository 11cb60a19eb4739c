import { join } from "node:path";
import { expect, it } from "vitest";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { launchPersistent } from "../e2e/browser";
import { lastSignInCode } from "../e2e/outbox";
import { SyncService } from "../e2e/sync-service";
import { builtClient, TEST_CLIENT } from "../e2e/client-builds";

/*
 * The document editor with a 200-line document, in Debian's Chromium with the built client served
 * by lumeno-server. Timed in the page:
 * - a keystroke: one input event in a line's quantity field, from dispatch until React has
 *   rendered and committed (input events are discrete, so React finishes inside the dispatch);
 * - saving locally: from the click on "Create Invoice" until the success message shows, and the
 *   write alone (the rate set, the figures, the number, the document, 200 lines and the queue
 *   row in one transaction), which the page measures as "document-save".
 */
const LINES = Number(process.env["LUMENO_BENCH_LINES"] ?? 200);
const KEYSTROKES = 40;

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))] ?? 0;
}

it(`edits and saves a ${LINES}-line invoice`, async () => {
  const service = new SyncService("sqlite", builtClient(TEST_CLIENT));
  await service.start();
  // A profile on disk, as a user's browser has: IndexedDB then really writes and flushes.
  const profile = mkdtempSync(join(tmpdir(), "lumeno-bench-profile-"));
  const browser = await launchPersistent(profile);
  try {
    const phone = "0241234568";
    const owner = await service.signIn(phone, "Bench Traders");
    const at = "2026-03-01T09:00:00.000Z";
    await service.call(
      "POST",
      "/parties",
      { name: "Ama Mensah", type: "Customer", createdAt: at, updatedAt: at },
      owner,
    );

    const page = await browser.newPage();
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.goto(`${service.baseUrl}/login`);
    await page.fill("#phone", phone);
    await page.click("text=Send OTP");
    await page.waitForSelector("text=Enter the code sent to your");
    const code = lastSignInCode(service.outboxPath, phone);
    for (const [i, digit] of [...code].entries()) {
      await page.fill(`[aria-label="Digit ${i + 1}"]`, digit);
    }
    await page.click("text=Verify & Sign In");
    await page.waitForSelector("text=Synced", { timeout: 60_000 });
    await page.evaluate(() => {
      window.history.pushState({}, "", "/invoices/new");
      window.dispatchEvent(new PopStateEvent("popstate"));
    });
    await page.waitForSelector("h1:has-text('New Invoice')");
    await page.fill("#doc-party", "Ama");
    await page.click("[role=option]:has-text('Ama Mensah')");

    // 200 lines, each with a price typed the way a user's typing arrives.
    const addButton = page.locator("button:has-text('Add Item')");
    for (let i = 1; i < LINES; i++) await addButton.click();
    await page.evaluate(() => {
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set;
      document
        .querySelectorAll<HTMLInputElement>("input[aria-label^='Price, line']")
        .forEach((input, i) => {
          setter?.call(input, `${10 + (i % 7)}.50`);
          input.dispatchEvent(new Event("input", { bubbles: true }));
        });
    });

    const timings = await page.evaluate((count) => {
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set;
      const field = document.querySelector<HTMLInputElement>(
        "input[aria-label='Quantity, line 100']",
      );
      const times: number[] = [];
      for (let i = 0; i < count; i++) {
        const start = performance.now();
        setter?.call(field, String(2 + (i % 9)));
        field?.dispatchEvent(new Event("input", { bubbles: true }));
        times.push(performance.now() - start);
      }
      return times;
    }, KEYSTROKES);
    const total = await page.locator("[data-testid='total-Total']").textContent();
    expect(total).not.toBe("GHS 0.00");

    const saveMs = await page.evaluate(
      () =>
        new Promise<number>((resolve) => {
          const observer = new MutationObserver(() => {
            const toast = document.querySelector("[data-sonner-toast]");
            if (toast?.textContent?.includes("Invoice created")) {
              observer.disconnect();
              resolve(performance.now() - start);
            }
          });
          observer.observe(document.body, { childList: true, subtree: true });
          const start = performance.now();
          document.querySelector<HTMLButtonElement>("button[type=submit]")?.click();
        }),
    );

    const writeMs = await page.evaluate(
      () => performance.getEntriesByName("document-save").at(-1)?.duration ?? Number.NaN,
    );

    const sorted = [...timings].sort((a, b) => a - b);
    console.log(
      `keystroke with ${LINES} lines: median ${percentile(sorted, 50).toFixed(1)} ms, ` +
        `p95 ${percentile(sorted, 95).toFixed(1)} ms, max ${(sorted.at(-1) ?? 0).toFixed(1)} ms`,
    );
    console.log(
      `local save of ${LINES} lines: ${saveMs.toFixed(0)} ms (click to message), ` +
        `of which the write (figures, number, document, lines, queue row) ${writeMs.toFixed(0)} ms`,
    );
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
    await service.dispose();
  }
});
