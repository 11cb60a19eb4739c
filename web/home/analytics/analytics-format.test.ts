import { describe, expect, it } from "vitest";
import {
  barColour,
  cedisTick,
  defaultAnalyticsPeriod,
  isCompletePeriod,
  periodLabel,
  salesTrendRows,
  scoreTone,
  shortName,
} from "./analytics-format";

describe("the default period", () => {
  it.each([
    [new Date(2026, 11, 15, 10), "2026-06-01", "2026-12-15"],
    [new Date(2026, 2, 31, 23, 30), "2025-09-01", "2026-03-31"], // late evening stays local
    [new Date(2026, 0, 1, 0, 5), "2025-07-01", "2026-01-01"],
  ])("on %s runs from %s to %s", (now, fromDate, toDate) => {
    expect(defaultAnalyticsPeriod(now)).toEqual({ fromDate, toDate });
  });

  it("asks the service only for complete periods in order", () => {
    expect(isCompletePeriod({ fromDate: "2026-01-01", toDate: "2026-01-01" })).toBe(true);
    expect(isCompletePeriod({ fromDate: "", toDate: "2026-01-01" })).toBe(false);
    expect(isCompletePeriod({ fromDate: "2026-02-01", toDate: "2026-01-31" })).toBe(false);
  });
});

describe("chart labels and colours", () => {
  it("cuts names longer than 15 characters", () => {
    expect(shortName("Cooking Oil 5L")).toBe("Cooking Oil 5L");
    expect(shortName("Exactly fifteen")).toBe("Exactly fifteen");
    expect(shortName("Premium Jasmine Rice 25kg")).toBe("Premium Jasmine...");
    expect(shortName("Ɔkɔdeɛ Ventures Ltd")).toBe("Ɔkɔdeɛ Ventures...");
  });

  it.each([
    [100, "green"],
    [80, "green"],
    [79, "yellow"],
    [60, "yellow"],
    [59, "orange"],
    [40, "orange"],
    [39, "red"],
    [0, "red"],
  ])("colours a score of %i %s", (score, tone) => {
    expect(scoreTone(score)).toBe(tone);
  });

  it("cycles the ten bar colours", () => {
    expect(barColour(0)).toBe("#2563eb");
    expect(barColour(9)).toBe("#059669");
    expect(barColour(10)).toBe("#2563eb");
  });

  it("labels whole cedis and months", () => {
    expect(cedisTick(1234.5)).toBe("1235");
    expect(cedisTick(0)).toBe("0");
    expect(periodLabel("2026-01", "en-GB")).toBe("Jan 2026");
    expect(periodLabel("Q1", "en-GB")).toBe("Q1");
  });
});

describe("sales trend rows", () => {
  it("draws forecasts on their own line that starts at the last actual month", () => {
    const rows = salesTrendRows(
      [
        { period: "2026-01", revenuePesewas: 30000, isForecast: false },
        { period: "2026-02", revenuePesewas: 70050, isForecast: false },
        { period: "2026-03", revenuePesewas: 16667, isForecast: true },
      ],
      "en-GB",
    );
    expect(rows).toEqual([
      { label: "Jan 2026", actual: 300, actualPesewas: 30000 },
      { label: "Feb 2026", actual: 700.5, actualPesewas: 70050, forecast: 700.5 },
      { label: "Mar 2026", forecast: 166.67, forecastPesewas: 16667 },
    ]);
  });

  it("leaves actual months alone without a forecast", () => {
    const rows = salesTrendRows([{ period: "2026-01", revenuePesewas: 100, isForecast: false }]);
    expect(rows[0]?.forecast).toBeUndefined();
  });
});
