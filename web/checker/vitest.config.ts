import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import viteConfig from "../vite.config";

// The randomized sync checker (docs/benchmarks.md, "Sync checker"). Not part of the unit suite:
// run through scripts/sync-check.sh, which passes the seed, size and stores in the environment.
export default defineConfig({
  root: fileURLToPath(new URL("..", import.meta.url)),
  resolve: viteConfig.resolve,
  test: {
    environment: "node",
    include: ["checker/**/*.run.ts"],
    testTimeout: 7_200_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
