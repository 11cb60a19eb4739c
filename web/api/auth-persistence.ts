import type { PersistStorage, StorageValue } from "zustand/middleware";
import { AUTH_STORAGE_KEY, parseStoredAuth, type AuthState, type StoredAuth } from "./auth-state";

// Where the AuthStore keeps its persisted copy, and the desktop mirror.
//
// Browser: local storage "auth-storage" holds the whole state, tokens included (a browser has no
// other store that outlives the page).
// Desktop: local storage is a plain file in the user profile, so it holds the state with both
// tokens null; the whole state, tokens included, goes to the host's protected store under the
// same key. Writes to the protected store are queued so that they land in the order of the
// changes, and a reader of the protected store waits for the queue first so it never sees a copy
// older than memory.

export type TextStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

/** The host's protected key-value store; asynchronous, may reject. */
export interface KeyValueStore {
  get(key: string): Promise<string | null>;
  set(key: string, value: string): Promise<void>;
  remove(key: string): Promise<void>;
}

export interface AuthPersistence {
  readonly storage: PersistStorage<AuthState>;
  /** Desktop start-up: reads the protected copy, which the next hydration then uses. */
  loadSecureCopy(): Promise<void>;
  /** The protected copy once every queued write has been attempted; null in a browser. */
  readSecureCopy(): Promise<StoredAuth | null>;
  /** Whether either copy exists, so that a first start writes nothing. */
  hasStoredCopy(): boolean;
  /** Resolves when every change so far has been written to the protected store. */
  settled(): Promise<void>;
}

export interface AuthPersistenceOptions {
  local: TextStorage;
  /** The protected store inside the desktop host; null in a plain browser (no mirroring). */
  secure: KeyValueStore | null;
  onMirrorError?: (error: unknown) => void;
}

export function createAuthPersistence(options: AuthPersistenceOptions): AuthPersistence {
  return options.secure === null
    ? browserPersistence(options.local)
    : desktopPersistence(options.local, options.secure, options.onMirrorError ?? (() => {}));
}

function browserPersistence(local: TextStorage): AuthPersistence {
  return {
    storage: {
      getItem: (name) => parseStoredAuth(local.getItem(name)),
      setItem: (name, value) => local.setItem(name, JSON.stringify(value)),
      removeItem: (name) => local.removeItem(name),
    },
    loadSecureCopy: async () => {},
    readSecureCopy: async () => null,
    hasStoredCopy: () => local.getItem(AUTH_STORAGE_KEY) !== null,
    settled: async () => {},
  };
}

function desktopPersistence(
  local: TextStorage,
  secure: KeyValueStore,
  onMirrorError: (error: unknown) => void,
): AuthPersistence {
  let secureCopy: StoredAuth | null = null;
  let writes: Promise<void> = Promise.resolve();
  const enqueue = (write: () => Promise<void>): void => {
    writes = writes.then(write).catch(onMirrorError);
  };
  const readSecure = async (): Promise<StoredAuth | null> => {
    await writes;
    try {
      return parseStoredAuth(await secure.get(AUTH_STORAGE_KEY));
    } catch (error) {
      onMirrorError(error);
      return null;
    }
  };

  // Local storage is written at once and so holds the newest non-secret fields; the protected
  // copy may lag a change made just before the page went away (a company switch reloads at
  // once). So the protected copy gives only the tokens, and only for the same signed-in user,
  // unless local storage holds nothing (a start with an emptied web view profile).
  const getItem = (name: string): StorageValue<AuthState> | null => {
    const localCopy = parseStoredAuth(local.getItem(name));
    // A local copy with a token was written by an older build: as the start-up rule says, it
    // wins; the rewrite after loading takes the tokens out of it.
    if (localCopy?.state.accessToken) return localCopy;
    const secured = secureCopy;
    if (!localCopy) return secured && withoutTokenlessSignIn(secured);
    if (!localCopy.state.isAuthenticated) return localCopy;
    const tokens =
      secured && secured.state.user?.id === localCopy.state.user?.id
        ? { accessToken: secured.state.accessToken, refreshToken: secured.state.refreshToken }
        : {};
    return withoutTokenlessSignIn({ ...localCopy, state: { ...localCopy.state, ...tokens } });
  };

  return {
    storage: {
      getItem,
      setItem: (name, value) => {
        local.setItem(name, JSON.stringify({ ...value, state: withoutTokens(value.state) }));
        const text = JSON.stringify(value);
        enqueue(() => secure.set(name, text));
      },
      removeItem: (name) => {
        local.removeItem(name);
        enqueue(() => secure.remove(name));
      },
    },
    loadSecureCopy: async () => {
      secureCopy = await readSecure();
    },
    readSecureCopy: readSecure,
    hasStoredCopy: () => secureCopy !== null || local.getItem(AUTH_STORAGE_KEY) !== null,
    settled: () => writes,
  };
}

function withoutTokens(state: AuthState): AuthState {
  return { ...state, accessToken: null, refreshToken: null };
}

// Only the token-free local copy is left when the protected store lost its value: a session
// that cannot send a token is not a session, so the user signs in again instead of meeting a
// 401 on every screen.
function withoutTokenlessSignIn(stored: StoredAuth): StoredAuth {
  const { state } = stored;
  if (!state.isAuthenticated || state.accessToken || state.refreshToken) return stored;
  return { ...stored, state: { ...state, isAuthenticated: false } };
}
