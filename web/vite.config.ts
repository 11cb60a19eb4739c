import { fileURLToPath, URL } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

const alias = (dir: string): string => fileURLToPath(new URL(`./${dir}`, import.meta.url));

export default defineConfig({
  plugins: [react(), tailwindcss()],
  resolve: {
    alias: {
      "@app": alias("app"),
      "@api": alias("api"),
      "@db": alias("db"),
      "@data": alias("data"),
      "@sync": alias("sync"),
      "@desktop": alias("desktop"),
      "@money": alias("money"),
      "@ui": alias("ui"),
      "@team": alias("team"),
      "@account": alias("account"),
      "@records": alias("records"),
      "@pdf": alias("pdf"),
      "@home": alias("home"),
      "@documents": alias("documents"),
      "@pos": alias("pos"),
    },
  },
  server: { port: 5173, strictPort: true },
  build: { outDir: "dist", emptyOutDir: true, sourcemap: false },
  test: {
    environment: "jsdom",
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules", "dist", "dist-test", "e2e"],
    setupFiles: ["./vitest.setup.ts"],
  },
});
