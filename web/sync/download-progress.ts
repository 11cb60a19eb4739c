/** How far a company's first download has come. */
export interface DownloadProgress {
  /** Changes received so far, over all pages. */
  received: number;
  /** The share of the service's change log received, as a whole percentage. */
  percent: number;
}

/**
 * The share done, in whole percent rounded down, once the change with `lastVersion` has arrived
 * and the service's log ends at `currentVersion` (each pulled page says where the log ends now,
 * so a log that grows during the download moves the end along). Integer arithmetic, so that 100
 * means all of it and never a rounding short of it; never outside 0 to 100; an empty log is done.
 */
export function downloadPercent(lastVersion: number, currentVersion: number): number {
  if (currentVersion <= 0) return 100;
  const percent = Math.floor((Math.max(0, lastVersion) * 100) / currentVersion);
  return Math.min(100, percent);
}
