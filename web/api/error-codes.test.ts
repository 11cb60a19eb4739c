// @vitest-environment node
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { HTTP_ERROR, UNAUTHORIZED } from "./envelope";

// The error codes are one vocabulary with the service: its list is the source of truth.
const serviceCodes = readFileSync(
  join(import.meta.dirname, "..", "..", "server", "error-codes.txt"),
  "utf8",
)
  .split("\n")
  .filter((line) => line.trim() !== "" && !line.startsWith("#"))
  .map((line) => line.split(/\s+/)[0]);

describe("error codes shared with the service", () => {
  it("uses the service's code for an expired sign-in", () => {
    expect(serviceCodes).toContain(UNAUTHORIZED);
  });

  it("keeps HTTP_ERROR for the client's own envelopes, never one the service sends", () => {
    expect(serviceCodes).not.toContain(HTTP_ERROR);
  });
});
