import type { AuthPersistence } from "./auth-persistence";
import { AUTH_STORAGE_KEY, AUTH_STORAGE_VERSION, pickAuthState } from "./auth-state";
import type { AuthStore } from "./auth-store";

// The desktop side of the session mirror: the tokens live in memory and in the host's
// protected store; the mirroring of each change itself happens in the persistence's writes.

/**
 * Start-up step 1, before the first screen: load the protected copy, hydrate the store from it
 * (or from local storage), then write both copies again so that local storage holds the state
 * without tokens and the protected store holds the same state with them.
 */
export async function restoreAtStartup(store: AuthStore, persistence: AuthPersistence) {
  await persistence.loadSecureCopy();
  await store.persist.rehydrate();
  if (!persistence.hasStoredCopy()) return;
  await persistence.storage.setItem(AUTH_STORAGE_KEY, {
    state: pickAuthState(store.getState()),
    version: AUTH_STORAGE_VERSION,
  });
}

/**
 * Start-up step 2, on each focus of the host window: only when memory holds no token and the
 * protected store holds one. The protected copy is read after the queued writes, so a
 * sign-out that is still being mirrored is not undone.
 */
export async function restoreOnFocus(store: AuthStore, persistence: AuthPersistence) {
  if (store.getState().accessToken) return;
  const stored = await persistence.readSecureCopy();
  if (!stored?.state.accessToken || store.getState().accessToken) return;
  store.setState(stored.state);
}
