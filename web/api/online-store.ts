import { create } from "zustand";

// The OnlineStore and its monitor. Only the sync engine, the sync indicator and the
// offline banner consult `isOnline`; every other call is attempted whatever it says.

export const ONLINE_CHECK_INTERVAL_MS = 30_000;

export interface OnlineState {
  isOnline: boolean;
  lastChecked: Date | null;
  setOnline(isOnline: boolean): void;
  /** A network failure seen by the sync engine. */
  markOffline(): void;
}

export function createOnlineStore(platformOnline: boolean) {
  return create<OnlineState>()((set) => ({
    isOnline: platformOnline,
    lastChecked: null,
    setOnline: (isOnline) => set({ isOnline, lastChecked: new Date() }),
    markOffline: () => set({ isOnline: false, lastChecked: new Date() }),
  }));
}

export type OnlineStore = ReturnType<typeof createOnlineStore>;

export interface OnlineMonitorOptions {
  store: OnlineStore;
  healthCheck: () => Promise<boolean>;
  /** The platform's network flag (`navigator.onLine`). */
  hasNetwork: () => boolean;
  /** Where the platform's "online" and "offline" events arrive (`window`). */
  events: Pick<EventTarget, "addEventListener" | "removeEventListener">;
  intervalMs?: number;
}

/** Starts the monitor; the returned function stops it. */
export function startOnlineMonitor(options: OnlineMonitorOptions): () => void {
  const { store, healthCheck, hasNetwork, events } = options;
  let stopped = false;
  const check = async (): Promise<void> => {
    const reachable = await healthCheck();
    if (!stopped) store.getState().setOnline(reachable);
  };
  const onOnline = (): void => void check();
  const onOffline = (): void => store.getState().setOnline(false);

  if (hasNetwork()) void check();
  events.addEventListener("online", onOnline);
  events.addEventListener("offline", onOffline);
  const timer = setInterval(() => {
    if (hasNetwork()) void check();
  }, options.intervalMs ?? ONLINE_CHECK_INTERVAL_MS);

  return () => {
    stopped = true;
    events.removeEventListener("online", onOnline);
    events.removeEventListener("offline", onOffline);
    clearInterval(timer);
  };
}
