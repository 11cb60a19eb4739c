import { isDesktop } from "@desktop/is-desktop";
import { secureGet, secureRemove, secureSet } from "@desktop/secure-store";
import { resolveBaseUrl, healthUrl } from "./base-url";
import { createSession } from "./create-session";
import { checkHealth } from "./health-check";
import { createOnlineStore, startOnlineMonitor as startMonitor } from "./online-store";

// The client's one session: the ApiClient, the AuthStore and the OnlineStore.
// Start-up awaits `restoreSession()` before it shows the first screen.

const session = createSession({
  desktop: isDesktop,
  local: window.localStorage,
  secure: { get: secureGet, set: secureSet, remove: secureRemove },
  baseUrl: resolveBaseUrl({
    configured: import.meta.env.VITE_API_BASE_URL,
    desktop: isDesktop,
    development: import.meta.env.DEV,
    pageOrigin: window.location.origin,
  }),
  onMirrorError: (error) => console.error("Auth mirror failed: ", error),
});

export const apiClient = session.apiClient;
export const useAuthStore = session.authStore;
export const useOnlineStore = createOnlineStore(navigator.onLine);

let restored: Promise<void> | null = null;

/** Loads the signed-in state (desktop: from the host's protected store first); once per page. */
export function restoreSession(): Promise<void> {
  restored ??= session.restore().then(() => {
    window.addEventListener("focus", () => void session.onFocus());
    window.addEventListener("storage", (event) => void session.onStorageKey(event.key));
  });
  return restored;
}

/**
 * Resolves when every change so far has reached the host's protected store. A reload right after
 * a renewal (company switch) should wait for it, or the next start would hold a rotated token.
 */
export function whenSessionMirrored(): Promise<void> {
  return session.mirrored();
}

/** The online flag as the sync engine reads it; `subscribe` hears each change. */
export const onlineStatus = {
  isOnline: (): boolean => useOnlineStore.getState().isOnline,
  markOffline: (): void => useOnlineStore.getState().markOffline(),
  subscribe: (listener: (online: boolean) => void): (() => void) =>
    useOnlineStore.subscribe((state, previous) => {
      if (state.isOnline !== previous.isOnline) listener(state.isOnline);
    }),
};

/** Starts the online monitor (for the start-up data gate); the returned function stops it. */
export function startOnlineMonitor(): () => void {
  const url = healthUrl(apiClient.baseUrl);
  return startMonitor({
    store: useOnlineStore,
    healthCheck: () => checkHealth(url),
    hasNetwork: () => navigator.onLine,
    events: window,
  });
}
