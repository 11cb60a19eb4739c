import { ApiClient, type SessionPort } from "./api-client";
import { createAuthPersistence, type KeyValueStore, type TextStorage } from "./auth-persistence";
import { AUTH_STORAGE_KEY, parseStoredAuth } from "./auth-state";
import { applyRenewal, createAuthStore, currentAuthState, type AuthStore } from "./auth-store";
import { restoreAtStartup, restoreOnFocus } from "./desktop-mirror";

// Builds the session's pieces for one platform; `session.ts` calls it with the page's own.

export interface SessionPlatform {
  desktop: boolean;
  local: TextStorage;
  /** The host's protected store; used only when `desktop`. */
  secure: KeyValueStore;
  baseUrl: string;
  onMirrorError?: (error: unknown) => void;
}

export interface Session {
  authStore: AuthStore;
  apiClient: ApiClient;
  /** Loads the AuthStore; on the desktop from the protected store first. */
  restore(): Promise<void>;
  /** The host window gained focus. */
  onFocus(): Promise<void>;
  /** Resolves when every change so far has reached the host's protected store (desktop). */
  mirrored(): Promise<void>;
  /** Local storage changed in another tab of a browser. */
  onStorageKey(key: string | null): Promise<void>;
}

export function createSession(platform: SessionPlatform): Session {
  const persistence = createAuthPersistence({
    local: platform.local,
    secure: platform.desktop ? platform.secure : null,
    onMirrorError: platform.onMirrorError,
  });
  const authStore = createAuthStore(persistence, { skipHydration: platform.desktop });
  const session: SessionPort = {
    // Browser: the persisted copy, so a renewal made by another tab is seen.
    // Desktop: memory, since local storage holds no token there.
    read: platform.desktop
      ? () => currentAuthState(authStore)
      : () => parseStoredAuth(platform.local.getItem(AUTH_STORAGE_KEY))?.state ?? null,
    renewed: (data) => applyRenewal(authStore, data),
    expired: () => authStore.getState().logout(),
  };
  const apiClient = new ApiClient({ baseUrl: platform.baseUrl, session });

  return {
    authStore,
    apiClient,
    restore: () =>
      platform.desktop ? restoreAtStartup(authStore, persistence) : authStore.persist.rehydrate(),
    mirrored: () => persistence.settled(),
    onFocus: () => (platform.desktop ? restoreOnFocus(authStore, persistence) : Promise.resolve()),
    // Another tab's renewal rotated the refresh token: take it into memory, or this tab's next
    // change would write its stale tokens back over the new ones.
    onStorageKey: (key) =>
      !platform.desktop && key === AUTH_STORAGE_KEY
        ? authStore.persist.rehydrate()
        : Promise.resolve(),
  };
}
