import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { vi } from "vitest";

const FONTS_DIR = join(dirname(fileURLToPath(import.meta.url)), "../../public/fonts");

/**
 * Answers the page's requests for "/fonts/…" with the files the client ships, as its own origin
 * does in a browser or the desktop window; every other request goes on as before. Restore it with
 * `mockRestore()`.
 */
export function serveFontFiles() {
  const original = globalThis.fetch;
  return vi.spyOn(globalThis, "fetch").mockImplementation(async (input, init) => {
    const url = input instanceof Request ? input.url : String(input);
    const name = /^\/fonts\/([\w.-]+)$/.exec(url)?.[1];
    if (name === undefined) return original(input, init);
    try {
      return new Response(readFileSync(join(FONTS_DIR, name)), { status: 200 });
    } catch {
      return new Response(null, { status: 404 });
    }
  });
}
