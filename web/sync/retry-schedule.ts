/** The first wait after a failed cycle; each further failure in a row doubles it. */
export const RETRY_BASE_MS = 5_000;
/** The longest wait: the periodic cycle's interval, which would run a cycle by then anyway. */
export const RETRY_CAP_MS = 300_000;

/**
 * How long to wait before the next attempt after `failures` failed cycles in a row: the ceiling
 * doubles from five seconds up to five minutes, and the wait is drawn from its upper half, so
 * that the devices of a company that lost the service together do not all return at once.
 * `random` answers in [0, 1), as `Math.random` does.
 */
export function retryDelay(failures: number, random: () => number = Math.random): number {
  const doublings = Math.min(Math.max(failures, 1) - 1, 30);
  const ceiling = Math.min(RETRY_CAP_MS, RETRY_BASE_MS * 2 ** doublings);
  return Math.round(ceiling / 2 + (random() * ceiling) / 2);
}
