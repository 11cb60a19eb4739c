import { describe, expect, it } from "vitest";
import { downloadPercent } from "@sync/download-progress";

describe("downloadPercent", () => {
  it.each([
    [0, 1200, 0],
    [500, 1200, 41],
    [1000, 1200, 83],
    [1199, 1200, 99],
    [1200, 1200, 100],
    // Floating-point division of 29 by 100 gives 28.999…; the share must still read 29.
    [29, 100, 29],
    [57, 100, 57],
    // The log grew past the end a page reported: never more than all of it.
    [1300, 1200, 100],
    // An empty log is wholly downloaded.
    [0, 0, 100],
  ])("version %i of %i is %i%%", (last, current, percent) => {
    expect(downloadPercent(last, current)).toBe(percent);
  });
});
