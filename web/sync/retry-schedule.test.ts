// @vitest-environment node
import { describe, expect, it } from "vitest";
import { RETRY_CAP_MS, retryDelay } from "@sync/retry-schedule";

describe("back-off after failed cycles", () => {
  it.each([
    // failures, shortest wait (random 0), longest wait (random just under 1)
    [1, 2_500, 5_000],
    [2, 5_000, 10_000],
    [3, 10_000, 20_000],
    [6, 80_000, 160_000],
    [7, 150_000, 300_000],
    [9, 150_000, 300_000],
    [1_000, 150_000, 300_000],
  ])("after %i failure(s) waits between %i and %i ms", (failures, shortest, longest) => {
    expect(retryDelay(failures, () => 0)).toBe(shortest);
    expect(retryDelay(failures, () => 0.999_999_9)).toBe(longest);
  });

  it("draws each wait at random within its bounds and never past the cap", () => {
    const waits = new Set<number>();
    for (let i = 0; i < 50; i += 1) {
      const wait = retryDelay(4);
      expect(wait).toBeGreaterThanOrEqual(20_000);
      expect(wait).toBeLessThanOrEqual(40_000);
      waits.add(wait);
      expect(retryDelay(60)).toBeLessThanOrEqual(RETRY_CAP_MS);
    }
    expect(waits.size).toBeGreaterThan(10);
  });
});
