import { defineConfig } from "vitest/config";
import viteConfig from "./vite.config";

// End-to-end flows: real Chromium (Debian's) driven by playwright-core against the built client.
export default defineConfig({
  // The client's path aliases, for flows that run the client's modules in Node.
  resolve: { alias: viteConfig.resolve?.alias ?? {} },
  test: {
    environment: "node",
    include: ["e2e/**/*.e2e.ts"],
    globalSetup: ["./e2e/global-setup.ts"],
    testTimeout: 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
