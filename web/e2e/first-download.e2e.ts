import { mkdirSync } from "node:fs";
import type { Browser, Page, Route } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { signInThroughScreen, type ApiUser } from "./accounts";
import { launchBrowser } from "./browser";
import { open } from "./client-page";
import { ownerWithCompany, sharedService } from "./sign-in";

const PHONE = "0201250001";
const SHOTS = "test-results";
// The service pulls 500 changes a page: this many parties make the download take three pages.
const PARTIES = 1200;

/** Makes `count` customers through the REST API, a few calls at a time, from inside the page. */
async function seedParties(page: Page, headers: Record<string, string>, count: number) {
  const made = await page.evaluate(
    async ({ headers, count }) => {
      let next = 0;
      let created = 0;
      const worker = async () => {
        while (next < count) {
          const n = next++;
          const response = await fetch("/api/v1/parties", {
            method: "POST",
            headers: { "Content-Type": "application/json", ...headers },
            body: JSON.stringify({
              name: `Customer ${String(n).padStart(4, "0")}`,
              type: "Customer",
            }),
          });
          if (response.status === 201) created++;
        }
      };
      await Promise.all(Array.from({ length: 6 }, worker));
      return created;
    },
    { headers, count },
  );
  expect(made).toBe(count);
}

describe("a device's first download in Chromium against the service", () => {
  let browser: Browser;
  let page: Page;
  let owner: ApiUser;
  let companyId: string;

  beforeAll(async () => {
    mkdirSync(SHOTS, { recursive: true });
    browser = await launchBrowser();
    page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
    ({ owner, companyId } = await ownerWithCompany(
      page,
      sharedService(),
      PHONE,
      "Kumasi Wholesale",
    ));
    await seedParties(page, { ...owner.auth, "X-Company-Id": companyId }, PARTIES);
  });
  afterAll(async () => {
    await browser.close();
  });

  it("shows a bar with the share of the log and the records received while it pulls", async () => {
    // The second page is held back until the screen has been looked at, so that the download is
    // seen between pages; the answers themselves are the service's.
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    let firstPage: { changes: unknown[]; currentVersion: number } | null = null;
    await page.route("**/api/v1/sync/pull", async (route: Route) => {
      const response = await route.fetch();
      const body = (await response.json()) as {
        data: { changes: unknown[]; currentVersion: number };
      };
      const since = (route.request().postDataJSON() as { sinceVersion: number }).sinceVersion;
      if (since === 0) firstPage = body.data;
      else await held;
      await route.fulfill({ response });
    });

    await page.goto(sharedService().origin);
    await signInThroughScreen(page, sharedService().outboxPath, PHONE);
    const bar = page.getByRole("progressbar", { name: "Download progress" });
    await page.getByText("500 records received").waitFor();
    await page.screenshot({ path: `${SHOTS}/first-download-progress.png` });

    // Every change the company has made is in the log the service reports: the parties and the
    // records a new company starts with.
    const page1 = firstPage as { changes: unknown[]; currentVersion: number } | null;
    expect(page1?.changes).toHaveLength(500);
    const current = page1?.currentVersion ?? 0;
    expect(current).toBeGreaterThanOrEqual(PARTIES);
    const percent = Math.floor((500 * 100) / current);
    await expect(bar.getAttribute("aria-valuenow")).resolves.toBe(String(percent));
    await page.getByText(`${String(percent)}%`).waitFor();
    await page.getByText("Downloading data from server...").waitFor();
    expect(percent).toBeGreaterThan(0);
    expect(percent).toBeLessThan(100);

    release();
    await page.waitForSelector("text=Synced");
    await expect(bar.count()).resolves.toBe(0);
    await page.unroute("**/api/v1/sync/pull");
    // All of it arrived: the party list, read from the device's own database, counts every one.
    await open(page, "/parties");
    await page.getByText(`(${String(PARTIES)} total)`).waitFor();
  });
});
