import type { Envelope, SyncApi } from "@sync/sync-types";

/** How long one sync request may take before the cycle gives it up. */
export const REQUEST_TIME_LIMIT_MS = 60_000;

export const TIMED_OUT_MESSAGE = "The server did not answer in time";

/** A request given up after the time limit; not a network failure (the client stays online). */
export class RequestTimedOut extends Error {
  constructor() {
    super(TIMED_OUT_MESSAGE);
    this.name = "RequestTimedOut";
  }
}

/**
 * The engine's service calls, each given up after `limitMs`. A half-open connection or a service
 * that never answers would otherwise hold the cycle, and with it every later cycle, for ever.
 * The request is aborted through its signal; the call fails with `RequestTimedOut` even when the
 * transport ignores the signal.
 */
export function withTimeLimit(api: SyncApi, limitMs = REQUEST_TIME_LIMIT_MS): SyncApi {
  const timed = (send: (signal: AbortSignal) => Promise<Envelope>): Promise<Envelope> => {
    const controller = new AbortController();
    let timer: ReturnType<typeof setTimeout> | undefined;
    const expired = new Promise<never>((_, reject) => {
      timer = setTimeout(() => {
        reject(new RequestTimedOut());
        controller.abort();
      }, limitMs);
    });
    return Promise.race([send(controller.signal), expired]).finally(() => clearTimeout(timer));
  };
  return {
    postQuiet: (path, body) => timed((signal) => api.postQuiet(path, body, signal)),
    get: (path) => timed((signal) => api.get(path, signal)),
  };
}
