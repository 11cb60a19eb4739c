import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { it } from "vitest";
import { launchPersistent } from "../e2e/browser";
import viteConfig from "../vite.config";
import type { StoreConfig } from "./page-store-entry";

/*
 * The local database's page store, configuration by configuration, in Debian's Chromium with a
 * profile on disk (so IndexedDB really writes and flushes): pulled pages of 500 rows, a 200-line
 * document saved in one transaction, reopening, and cold single-row reads. Each configuration
 * gets a fresh database; LUMENO_BENCH_ROWS rows are pulled (20,000 by default) and
 * LUMENO_BENCH_SAVES documents saved (10). LUMENO_BENCH_CONFIGS picks configurations by name
 * (comma-separated), and LUMENO_BENCH_ROUNDS repeats the list to compare back to back.
 */
const BASE = ["PRAGMA foreign_keys=ON;", "PRAGMA cache_size=-32768;"];
const CONFIGS: readonly StoreConfig[] = [
  {
    name: "current",
    build: "asyncify",
    store: "batch-atomic",
    pragmas: ["PRAGMA journal_mode=WAL;", ...BASE, "PRAGMA locking_mode=EXCLUSIVE;"],
  },
  {
    name: "page16k",
    build: "asyncify",
    store: "batch-atomic",
    pageSize: 16_384,
    pragmas: ["PRAGMA journal_mode=WAL;", ...BASE, "PRAGMA locking_mode=EXCLUSIVE;"],
  },
  {
    name: "page64k",
    build: "asyncify",
    store: "batch-atomic",
    pageSize: 65_536,
    pragmas: ["PRAGMA journal_mode=WAL;", ...BASE, "PRAGMA locking_mode=EXCLUSIVE;"],
  },
  {
    name: "jspi",
    build: "jspi",
    store: "batch-atomic",
    pragmas: ["PRAGMA journal_mode=WAL;", ...BASE, "PRAGMA locking_mode=EXCLUSIVE;"],
  },
  {
    name: "jspi-page16k",
    build: "jspi",
    store: "batch-atomic",
    pageSize: 16_384,
    pragmas: ["PRAGMA journal_mode=WAL;", ...BASE, "PRAGMA locking_mode=EXCLUSIVE;"],
  },
  {
    name: "batched",
    build: "asyncify",
    store: "batched",
    pragmas: ["PRAGMA journal_mode=WAL;", ...BASE, "PRAGMA locking_mode=EXCLUSIVE;"],
  },
  {
    name: "batched-page16k",
    build: "asyncify",
    store: "batched",
    pageSize: 16_384,
    pragmas: ["PRAGMA journal_mode=WAL;", ...BASE, "PRAGMA locking_mode=EXCLUSIVE;"],
  },
  {
    name: "batched-jspi",
    build: "jspi",
    store: "batched",
    pragmas: ["PRAGMA journal_mode=WAL;", ...BASE, "PRAGMA locking_mode=EXCLUSIVE;"],
  },
  {
    name: "mirror",
    build: "asyncify",
    store: "mirror",
    pragmas: [...BASE, "PRAGMA locking_mode=EXCLUSIVE;"],
  },
  {
    name: "relaxed",
    build: "asyncify",
    store: "batch-atomic",
    pragmas: [...BASE, "PRAGMA locking_mode=EXCLUSIVE;", "PRAGMA synchronous=NORMAL;"],
  },
];

const TYPES: Record<string, string> = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
};

it("times the page store's configurations in Chromium", async () => {
  const out = mkdtempSync(join(tmpdir(), "lumeno-store-bench-"));
  const profile = mkdtempSync(join(tmpdir(), "lumeno-store-profile-"));
  await build({
    configFile: false,
    logLevel: "warn",
    resolve: viteConfig.resolve,
    build: {
      outDir: out,
      emptyOutDir: true,
      target: "es2022",
      assetsInlineLimit: 0,
      rollupOptions: {
        input: fileURLToPath(new URL("./page-store-entry.ts", import.meta.url)),
        output: { entryFileNames: "bench.js", format: "es" },
        preserveEntrySignatures: "strict",
      },
    },
  });
  const server = createServer((request, response) => {
    const path = normalize(new URL(request.url ?? "/", "http://x").pathname).replace(/^\/+/, "");
    if (path === "") {
      response.writeHead(200, { "content-type": "text/html" });
      response.end(
        '<!doctype html><title>bench</title><script type="module" src="/bench.js"></script>',
      );
      return;
    }
    try {
      const body = readFileSync(join(out, path));
      response.writeHead(200, {
        "content-type": TYPES[extname(path)] ?? "application/octet-stream",
      });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  const context = await launchPersistent(profile);
  try {
    const page = await context.newPage();
    page.on("console", (message) => {
      if (message.type() === "error") console.log("page:", message.text());
    });
    await page.goto(`http://127.0.0.1:${String(port)}/`);
    await page.waitForFunction(() => "storeBench" in window);
    const rows = Number(process.env["LUMENO_BENCH_ROWS"] ?? 20_000);
    const saves = Number(process.env["LUMENO_BENCH_SAVES"] ?? 10);
    const rounds = Number(process.env["LUMENO_BENCH_ROUNDS"] ?? 1);
    const wanted = process.env["LUMENO_BENCH_CONFIGS"]?.split(",");
    const configs = CONFIGS.filter((config) => !wanted || wanted.includes(config.name));
    for (let round = 0; round < rounds; round += 1) {
      for (const config of configs) {
        const result = await page.evaluate(
          ([c, r, s]) =>
            (
              window as unknown as {
                storeBench: (c: StoreConfig, r: number, s: number) => Promise<unknown>;
              }
            ).storeBench(c, r, s),
          [config, rows, saves] as const,
        );
        const load = readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
        console.log(JSON.stringify({ ...(result as object), load }));
      }
    }
  } finally {
    await context.close();
    server.close();
    rmSync(out, { recursive: true, force: true });
    rmSync(profile, { recursive: true, force: true });
  }
});
