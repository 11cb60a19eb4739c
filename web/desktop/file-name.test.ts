import { describe, expect, it } from "vitest";
import { safeFileName } from "@desktop/file-name";

describe("safeFileName", () => {
  it.each([
    ["INV-0001", "INV-0001.pdf"],
    ["INV-0001.pdf", "INV-0001.pdf"],
    ["O'Brien-0001", "O'Brien-0001.pdf"],
    ["..\\..\\Startup\\evil", ".._.._Startup_evil.pdf"],
    ["../../etc/passwd", ".._.._etc_passwd.pdf"],
    ['a:b*c?d"e<f>g|h', "a_b_c_d_e_f_g_h.pdf"],
    ["tab\there\u0001", "tab_here_.pdf"],
    ["trailing. . ", "trailing.pdf"],
    ["CON", "_CON.pdf"],
    ["lpt1.txt", "_lpt1.txt.pdf"],
    ["", "document.pdf"],
    ["..", "document.pdf"],
  ])("%j becomes %j", (name, expected) => {
    expect(safeFileName(name)).toBe(expected);
  });
});
