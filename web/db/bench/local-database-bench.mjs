// Benchmarks of the local database in Chromium (docs/benchmarks.md, "Local database"). Not part
// of the test suite. Run from web/ after `npm run build:test`:
//   node db/bench/local-database-bench.mjs
// It serves the test build (web/dist-test) with `vite preview`, opens "/diagnostics/database" in Debian's Chromium
// (headless, a fresh profile) and times, inside the page, with performance.now():
//   1. inserting 10,000 rows in one transaction (runInTransaction): items with time-ordered ids,
//      three times; then parties with random UUIDs (as the client makes ids), ten times, to
//      100,000 (each run's table is 10,000 rows bigger than the last);
//   2. after a reload (empty page cache), the parties list page query (LIKE '%text%' on name,
//      ORDER BY name, LIMIT 20) over those 100,000 parties, for a common and a rare search text,
//      first page and page 50: the first run, then 30 more, and the separate COUNT query.
import { spawn } from "node:child_process";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

const CHROMIUM = process.env["LUMENO_CHROMIUM"] ?? "/usr/bin/chromium";
const FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--no-first-run",
  "--disable-background-networking",
];

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForHttp(url, deadline) {
  while (Date.now() < deadline) {
    try {
      if ((await fetch(url)).ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  throw new Error(`${url} did not answer`);
}

/** Runs inside the page: inserts, 10,000 parties per transaction, up to 100,000. */
async function fillAndTimeInserts() {
  const db = window.lumenoDb;
  const FIRST = ["Ama", "Kofi", "Kwame", "Akosua", "Yaw", "Esi", "Kojo", "Abena", "Kwesi", "Efua"];
  const LAST = ["Mensah", "Owusu", "Boateng", "Asante", "Osei", "Appiah", "Darko", "Addo"];
  const KIND = ["Stores", "Enterprise", "Ventures", "Trading", "Pharmacy", "Supermarket"];
  let next = 0;
  const stamp = new Date().toISOString();
  const insertParties = (count) =>
    db.runInTransaction(async (tx) => {
      for (let i = 0; i < count; i += 1) {
        const n = next++;
        const name = `${FIRST[n % 10]} ${LAST[Math.floor(n / 10) % 8]} ${KIND[n % 6]} ${n}`;
        await tx.execSQL(
          "INSERT INTO parties (id, name, type, phone, city, created_at, updated_at) " +
            "VALUES (?, ?, 'Customer', ?, 'Accra', ?, ?)",
          [crypto.randomUUID(), name, `024${String(n).padStart(7, "0")}`, stamp, stamp],
        );
      }
    });
  // For comparison: the same insert into `items` with time-ordered ids, which keep each
  // transaction's changes to a few pages of the primary-key index.
  const insertItems = (from) =>
    db.runInTransaction(async (tx) => {
      for (let n = from; n < from + 10_000; n += 1) {
        await tx.execSQL(
          "INSERT INTO items (id, name, type, sale_price_pesewas, created_at, updated_at) " +
            "VALUES (?, ?, 'Product', ?, ?, ?)",
          [`item-${String(n).padStart(10, "0")}`, `Item ${n}`, 100 + (n % 5000), stamp, stamp],
        );
      }
    });
  const orderedIdRunsMs = [];
  for (let run = 0; run < 3; run += 1) {
    const start = performance.now();
    await insertItems(run * 10_000);
    orderedIdRunsMs.push(Math.round(performance.now() - start));
  }
  const uuidRunsMs = [];
  while (next < 100_000) {
    const start = performance.now();
    await insertParties(10_000);
    uuidRunsMs.push(Math.round(performance.now() - start));
  }
  const total = (await db.queryOne("SELECT count(*) AS n FROM parties WHERE _is_deleted = 0")).n;
  return {
    insert10kRandomUuidRunsMs: uuidRunsMs,
    insert10kOrderedIdRunsMs: orderedIdRunsMs,
    total,
  };
}

/** Runs inside a freshly loaded page (empty page cache): the list page queries. */
async function timePageQueries() {
  const db = window.lumenoDb;
  const PAGE =
    "SELECT * FROM parties WHERE _is_deleted = 0 AND name LIKE ? ORDER BY name ASC LIMIT 20 OFFSET ?";
  const COUNT = "SELECT count(*) AS n FROM parties WHERE _is_deleted = 0 AND name LIKE ?";
  const time = async (work) => {
    const start = performance.now();
    await work();
    return performance.now() - start;
  };
  const stats = (samples) => {
    const sorted = [...samples].sort((a, b) => a - b);
    const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    return { median: at(0.5), p95: at(0.95), max: sorted[sorted.length - 1] };
  };
  const cases = [
    ["common text 'mensah', page 1", "%mensah%", 0],
    ["common text 'mensah', page 50", "%mensah%", 980],
    ["rare text '4242', page 1", "%4242%", 0],
  ];
  const results = {};
  for (const [label, pattern, offset] of cases) {
    let rows = 0;
    const firstMs = await time(async () => {
      rows = (await db.queryAll(PAGE, [pattern, offset])).length;
    });
    const samples = [];
    for (let i = 0; i < 30; i += 1)
      samples.push(await time(() => db.queryAll(PAGE, [pattern, offset])));
    const countMs = await time(() => db.queryOne(COUNT, [pattern]));
    const matches = (await db.queryOne(COUNT, [pattern])).n;
    results[label] = { rows, matches, firstMs, ...stats(samples), countMs };
  }
  const plan = await db.queryAll(`EXPLAIN QUERY PLAN ${PAGE}`, ["%mensah%", 0]);
  return { pageQueries: results, plan: plan.map((row) => row.detail) };
}

const root = new URL("../..", import.meta.url).pathname;
const port = await freePort();
const server = spawn(
  "npx",
  [
    "vite",
    "preview",
    "--outDir",
    "dist-test",
    "--host",
    "127.0.0.1",
    "--port",
    String(port),
    "--strictPort",
  ],
  { cwd: root, stdio: "ignore", detached: true },
);
const profile = await mkdtemp(join(tmpdir(), "lumeno-db-bench-"));
try {
  const baseUrl = `http://127.0.0.1:${port}`;
  await waitForHttp(baseUrl, Date.now() + 30_000);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: FLAGS,
  });
  const page = await context.newPage();
  const url = `${baseUrl}/diagnostics/database?company=bench`;
  const ready = () =>
    page.waitForFunction(() => window.lumenoDb !== undefined, undefined, { timeout: 60_000 });
  const opening = Date.now();
  await page.goto(url);
  await ready();
  const firstOpenAndMigrateMs = Date.now() - opening;
  const inserts = await page.evaluate(fillAndTimeInserts);
  const reopening = Date.now();
  await page.reload();
  await ready();
  const reopenMs = Date.now() - reopening;
  const queries = await page.evaluate(timePageQueries);
  const userAgent = await page.evaluate(() => navigator.userAgent);
  await context.close();
  const load = (await readFile("/proc/loadavg", "utf8")).split(" ").slice(0, 3).join(" ");
  const report = { userAgent, load, firstOpenAndMigrateMs, reopenMs, ...inserts, ...queries };
  console.log(JSON.stringify(report, null, 2));
} finally {
  process.kill(-server.pid, "SIGTERM");
  await rm(profile, { recursive: true, force: true });
}
