// @vitest-environment node
import { describe, expect, it } from "vitest";
import { z } from "zod";
import { envelopeData, parseUnsuccessfulEnvelope } from "./envelope";

describe("parseUnsuccessfulEnvelope", () => {
  it.each([
    ['{"success":false,"errors":[{"code":"X","message":"Bad"}]}', true],
    ['{"success":false,"data":null,"errors":null}', true],
    ['{"success":true,"data":1}', false],
    ["<h1>Bad Gateway</h1>", false],
    ['{"error":"nope"}', false],
  ])("%s is an unsuccessful envelope: %s", (text, expected) => {
    expect(parseUnsuccessfulEnvelope(text) !== null).toBe(expected);
  });
});

describe("envelopeData", () => {
  const schema = z.object({ id: z.string() });

  it("gives the data checked against the schema", () => {
    expect(
      envelopeData({ success: true, data: { id: "x" } }, schema, "Failed to fetch item"),
    ).toEqual({ id: "x" });
  });

  it.each([
    [
      { success: false, errors: [{ code: "NOT_FOUND", message: "Item not found" }] },
      "Item not found",
    ],
    [{ success: false, errors: [] }, "Failed to fetch item"],
    [{ success: true }, "Failed to fetch item"],
    [{ success: true, data: { id: 4 } }, "Failed to fetch item"],
  ])("throws the first message or the fallback", (envelope, message) => {
    expect(() => envelopeData(envelope, schema, "Failed to fetch item")).toThrow(message);
  });
});
