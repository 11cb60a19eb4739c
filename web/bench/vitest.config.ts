import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import viteConfig from "../vite.config";

// Benchmarks that run the client's code against a real service (docs/benchmarks.md). Not part of
// the test suite: run from web/ with `npx vitest run --config bench/vitest.config.ts`.
export default defineConfig({
  root: fileURLToPath(new URL("..", import.meta.url)),
  resolve: viteConfig.resolve,
  test: {
    environment: "node",
    include: ["bench/**/*.run.ts"],
    testTimeout: 1_800_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
