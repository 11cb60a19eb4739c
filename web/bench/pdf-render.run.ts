import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { it } from "vitest";
import { launchBrowser } from "../e2e/browser";
import viteConfig from "../vite.config";

// Document rendering in Chromium: the renderer is bundled on its own and timed inside the page
// for 10, 100 and 1,000 lines in every template (median of five runs after one warm-up).
it("renders documents to PDF in Chromium", async () => {
  const out = mkdtempSync(join(tmpdir(), "lumeno-pdf-bench-"));
  await build({
    configFile: false,
    logLevel: "warn",
    resolve: viteConfig.resolve,
    // The renderer reaches React through the rich-text sanitiser's module; a library build leaves
    // React's `process.env.NODE_ENV` switch to the page, which has no `process`.
    define: { "process.env.NODE_ENV": JSON.stringify("production") },
    build: {
      outDir: out,
      emptyOutDir: true,
      lib: {
        entry: fileURLToPath(new URL("./pdf-render-entry.ts", import.meta.url)),
        formats: ["iife"],
        name: "pdfBench",
        fileName: () => "bench.js",
      },
    },
  });
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    // A page with an origin of its own, which serves the client's PDF fonts as the client does.
    const fonts = fileURLToPath(new URL("../public/fonts/", import.meta.url));
    await page.route("http://bench.localhost/**", (route) => {
      const path = new URL(route.request().url()).pathname;
      return path.startsWith("/fonts/")
        ? route.fulfill({ body: readFileSync(join(fonts, basename(path))) })
        : route.fulfill({ contentType: "text/html", body: "<!doctype html><title>bench</title>" });
    });
    await page.goto("http://bench.localhost/");
    await page.addScriptTag({ content: readFileSync(join(out, "bench.js"), "utf8") });
    const rows: string[] = [];
    for (const template of ["Classic", "Modern", "Minimal", "Branded", "Thermal"]) {
      for (const lines of [10, 100, 1000]) {
        const { times, bytes } = await page.evaluate(
          ([n, t]) =>
            (
              window as unknown as {
                renderTimes: (
                  n: number,
                  t: string,
                  r: number,
                ) => Promise<{ times: number[]; bytes: number }>;
              }
            ).renderTimes(n, t, 5),
          [lines, template] as const,
        );
        const sorted = [...times].sort((a, b) => a - b);
        const median = sorted[2] ?? 0;
        const worst = sorted[sorted.length - 1] ?? 0;
        rows.push(
          `| ${template} | ${lines} | ${median.toFixed(0)} | ${worst.toFixed(0)} | ${(bytes / 1024).toFixed(0)} |`,
        );
      }
    }
    console.log(
      [
        "| template | lines | median ms | slowest ms | PDF KiB |",
        "|---|---|---|---|---|",
        ...rows,
      ].join("\n"),
    );
  } finally {
    await browser.close();
    rmSync(out, { recursive: true, force: true });
  }
});
