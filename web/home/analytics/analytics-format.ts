import type { AnalyticsPeriod, SalesTrendPeriod } from "./analytics-data";

// The analytics page's pure parts: its default period, the chart rows and the colours and labels
// the charts draw with.

function pad(n: number): string {
  return String(n).padStart(2, "0");
}

/** The local calendar date of `d` as "YYYY-MM-DD". */
export function localDate(d: Date): string {
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

/** From the first day of the month six months before the current one, to today (local dates). */
export function defaultAnalyticsPeriod(now: Date = new Date()): AnalyticsPeriod {
  const first = new Date(now.getFullYear(), now.getMonth() - 6, 1);
  return { fromDate: localDate(first), toDate: localDate(now) };
}

/** Both dates given and in order: only then are the period's widgets asked for. */
export function isCompletePeriod(p: AnalyticsPeriod): boolean {
  return p.fromDate !== "" && p.toDate !== "" && p.fromDate <= p.toDate;
}

const NAME_LIMIT = 15;

/** Names longer than 15 characters are cut to 15 and "..." added. */
export function shortName(name: string): string {
  const chars = Array.from(name);
  return chars.length > NAME_LIMIT ? `${chars.slice(0, NAME_LIMIT).join("")}...` : name;
}

export type ScoreTone = "green" | "yellow" | "orange" | "red";

/** 80 and above green, 60 to 79 yellow, 40 to 59 orange, below 40 red. */
export function scoreTone(score: number): ScoreTone {
  if (score >= 80) return "green";
  if (score >= 60) return "yellow";
  if (score >= 40) return "orange";
  return "red";
}

export const BAR_COLOURS = [
  "#2563eb",
  "#16a34a",
  "#ea580c",
  "#9333ea",
  "#e11d48",
  "#0d9488",
  "#ca8a04",
  "#7c3aed",
  "#dc2626",
  "#059669",
] as const;

/** The colour of the bar at `index`, cycling through the ten. */
export function barColour(index: number): string {
  return BAR_COLOURS[index % BAR_COLOURS.length] ?? BAR_COLOURS[0];
}

/** Charts plot cedis; the exact amounts stay in pesewas for the tooltips. */
export function toCedis(pesewas: number): number {
  return pesewas / 100;
}

/** A value-axis label: whole cedis. */
export function cedisTick(cedis: number): string {
  return String(Math.round(cedis));
}

const MONTH = /^(\d{4})-(\d{2})$/;

/** "2026-01" as the locale's short month and year ("Jan 2026"); other texts as they are. */
export function periodLabel(period: string, locale?: string): string {
  const match = MONTH.exec(period);
  if (!match) return period;
  const date = new Date(Number(match[1]), Number(match[2]) - 1, 1);
  return date.toLocaleDateString(locale, { month: "short", year: "numeric" });
}

/** One point of the sales-trend chart. Series values are cedis; `…Pesewas` the exact amounts. */
export interface SalesTrendRow {
  label: string;
  actual?: number;
  actualPesewas?: number;
  forecast?: number;
  forecastPesewas?: number;
}

/**
 * Actual periods feed the solid "Actual" line and forecast periods the dashed "Forecast" line.
 * The last actual point starts the forecast line too (without a forecast amount of its own), so
 * the dashed line continues the solid one.
 */
export function salesTrendRows(periods: SalesTrendPeriod[], locale?: string): SalesTrendRow[] {
  const rows: SalesTrendRow[] = periods.map((p) => {
    const label = periodLabel(p.period, locale);
    const cedis = toCedis(p.revenuePesewas);
    return p.isForecast
      ? { label, forecast: cedis, forecastPesewas: p.revenuePesewas }
      : { label, actual: cedis, actualPesewas: p.revenuePesewas };
  });
  const lastActual = rows.findLastIndex((r) => r.actual !== undefined);
  const lastRow = rows[lastActual];
  if (lastRow && rows.some((r) => r.forecastPesewas !== undefined)) {
    rows[lastActual] = { ...lastRow, forecast: lastRow.actual };
  }
  return rows;
}
