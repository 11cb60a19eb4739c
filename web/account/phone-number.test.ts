// @vitest-environment node
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { z } from "zod";
import { internationalPhoneNumber, isGhanaPhoneNumber } from "@account/phone-number";

describe("Ghana phone numbers", () => {
  it.each([
    ["0241234567", true],
    ["0501234567", true],
    ["0321234567", true],
    ["0441234567", false],
    ["241234567", false],
    ["02412345678", false],
    ["024123456a", false],
    ["+233241234567", false],
  ])("%s is valid: %s", (text, valid) => {
    expect(isGhanaPhoneNumber(text)).toBe(valid);
  });
});

// The same table drives the service's tests: both send a number out in the same form.
const table = z
  .object({
    cases: z.array(
      z.object({
        typed: z.string(),
        international: z.string().nullable(),
        client: z.string().nullable().optional(),
      }),
    ),
  })
  .parse(
    JSON.parse(readFileSync(new URL("../../testdata/phone-numbers.json", import.meta.url), "utf8")),
  );

describe("phone numbers in international form", () => {
  it.each(table.cases.map((c) => [c.typed, c.client === undefined ? c.international : c.client]))(
    "sends %j out as %j",
    (typed, international) => {
      expect(internationalPhoneNumber(typed)).toBe(international);
    },
  );
});
