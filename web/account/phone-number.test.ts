// @vitest-environment node
import { describe, expect, it } from "vitest";
import { isGhanaPhoneNumber } from "@account/phone-number";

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
