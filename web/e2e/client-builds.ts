import { existsSync } from "node:fs";
import { join, resolve } from "node:path";

const ROOT = resolve(import.meta.dirname, "..", "..");

/** The client as it ships (`npm run build`): embedded in the host, served by the service. */
export const PRODUCTION_CLIENT = join(ROOT, "web", "dist");

/**
 * The client the browser flows and benchmarks run (`npm run build:test`): the same build with
 * "/diagnostics/database", through which they drive the company database in the page.
 */
export const TEST_CLIENT = join(ROOT, "web", "dist-test");

/** The folder of a built client, or an error that says how to build it. */
export function builtClient(folder: string): string {
  if (!existsSync(join(folder, "index.html"))) {
    const script = folder === TEST_CLIENT ? "build:test" : "build";
    throw new Error(`${folder} is missing: build the client first (npm run ${script} in web/)`);
  }
  return folder;
}
