import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { formatDate, todayUtc } from "@ui/date";
import { periodLabel } from "@home/analytics/analytics-format";

// Date-only texts must show the same calendar day in every time zone. A run in UTC (Ghana's zone)
// cannot tell a correct display from one that goes through a UTC instant, so each case runs in
// the zones furthest east and west of UTC as well. Node applies a change of TZ at once.
const ZONES = [
  ["Pacific/Kiritimati", -14 * 60],
  ["UTC", 0],
  ["Pacific/Pago_Pago", 11 * 60],
] as const;

describe.each(ZONES)("in %s", (zone, offsetMinutes) => {
  const before = process.env["TZ"];
  beforeAll(() => {
    process.env["TZ"] = zone;
  });
  afterAll(() => {
    if (before === undefined) delete process.env["TZ"];
    else process.env["TZ"] = before;
  });

  it("runs in that zone", () => {
    expect(new Date(2026, 0, 1).getTimezoneOffset()).toBe(offsetMinutes);
  });

  it.each([
    ["2026-01-01", "Jan 1, 2026"],
    ["2026-12-31", "Dec 31, 2026"],
    ["2024-02-29", "Feb 29, 2024"],
    // A stored timestamp shows the calendar day it carries.
    ["2026-03-01T00:00:00.000Z", "Mar 1, 2026"],
    ["2026-03-01T23:59:59.000Z", "Mar 1, 2026"],
    [null, "-"],
    ["soon", "soon"],
  ])("shows the date-only text %j as %j", (ymd, shown) => {
    expect(formatDate(ymd, "en-US")).toBe(shown);
  });

  it.each([
    ["2026-01", "Jan 2026"],
    ["2025-12", "Dec 2025"],
  ])("labels the month %j as %j", (period, label) => {
    expect(periodLabel(period, "en-US")).toBe(label);
  });

  it("takes today by the UTC clock, whatever the local day", () => {
    // Local 00:30 on 2 January in Kiritimati, 23:30 on 31 December in Pago Pago.
    expect(todayUtc(new Date("2026-01-01T10:30:00.000Z"))).toBe("2026-01-01");
  });
});
