function ymd(year: number, monthIndex: number, day: number): string {
  const date = new Date(year, monthIndex, day);
  const mm = String(date.getMonth() + 1).padStart(2, "0");
  const dd = String(date.getDate()).padStart(2, "0");
  return `${date.getFullYear()}-${mm}-${dd}`;
}

/** The calendar month of `now` (local calendar): its first and last day as YYYY-MM-DD. */
export function currentMonth(now: Date = new Date()): { fromDate: string; toDate: string } {
  const year = now.getFullYear();
  const month = now.getMonth();
  return { fromDate: ymd(year, month, 1), toDate: ymd(year, month + 1, 0) };
}
