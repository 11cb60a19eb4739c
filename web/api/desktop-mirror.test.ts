// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  AUTH_STORAGE_KEY,
  initialAuthState,
  parseStoredAuth,
  type AuthState,
  type StoredAuth,
} from "./auth-state";
import { createSession } from "./create-session";
import { ContractServer } from "./testing/contract-server";
import { MemoryKeyValueStore, MemoryStorage } from "./testing/memory-storage";

// Inside the desktop host: the mirror into the protected store and the start-up restore of
// the session (tokens in memory and in the protected store only).

const signedIn: AuthState = {
  user: { id: "u-1", fullName: "Ama Mensah", email: null, phoneNumber: "0241234567" },
  accessToken: "a-1",
  refreshToken: "r-1",
  isAuthenticated: true,
  selectedCompanyId: "c-1",
  companies: [{ id: "c-1", name: "Kofi Stores", role: "Owner" }],
};

function stored(state: AuthState): string {
  return JSON.stringify({ state, version: 0 } satisfies StoredAuth);
}

function desktopSession(options: {
  local?: MemoryStorage;
  secure?: MemoryKeyValueStore;
  baseUrl?: string;
  errors?: unknown[];
}) {
  const local = options.local ?? new MemoryStorage();
  const secure = options.secure ?? new MemoryKeyValueStore();
  const session = createSession({
    desktop: true,
    local,
    secure,
    baseUrl: options.baseUrl ?? "http://127.0.0.1:9/api/v1",
    onMirrorError: (error) => options.errors?.push(error),
  });
  return { session, store: session.authStore, local, secure };
}

const localState = (local: MemoryStorage) =>
  parseStoredAuth(local.getItem(AUTH_STORAGE_KEY))?.state;
const secureState = (secure: MemoryKeyValueStore) =>
  parseStoredAuth(secure.items.get(AUTH_STORAGE_KEY) ?? null)?.state;

describe("start-up restore", () => {
  it("starts signed in from the protected store when local storage is empty", async () => {
    const secure = new MemoryKeyValueStore();
    secure.items.set(AUTH_STORAGE_KEY, stored(signedIn));
    const { session, store, local } = desktopSession({ secure });

    expect(store.getState().isAuthenticated).toBe(false); // not loaded before the restore
    await session.restore();

    expect(store.getState()).toMatchObject(signedIn);
    expect(session.apiClient.getAuthState()).toEqual(signedIn);
    expect(localState(local)).toEqual({ ...signedIn, accessToken: null, refreshToken: null });
  });

  it("takes the tokens out of a plain-text local copy written by an older build", async () => {
    const local = new MemoryStorage();
    local.setItem(AUTH_STORAGE_KEY, stored(signedIn));
    const { session, store, secure } = desktopSession({ local });
    await session.restore();
    await session.mirrored();

    expect(store.getState().accessToken).toBe("a-1");
    expect(localState(local)?.accessToken).toBeNull();
    expect(localState(local)?.refreshToken).toBeNull();
    expect(secureState(secure)).toEqual(signedIn);
  });

  it("starts signed out when only a token-free local copy is left", async () => {
    const local = new MemoryStorage();
    local.setItem(AUTH_STORAGE_KEY, stored({ ...signedIn, accessToken: null, refreshToken: null }));
    const { session, store } = desktopSession({ local });
    await session.restore();
    expect(store.getState().isAuthenticated).toBe(false);
    expect(store.getState().user).toEqual(signedIn.user);
  });

  it("keeps a company switch that the protected copy missed, with the protected tokens", async () => {
    const local = new MemoryStorage();
    local.setItem(
      AUTH_STORAGE_KEY,
      stored({ ...signedIn, accessToken: null, refreshToken: null, selectedCompanyId: "c-2" }),
    );
    const secure = new MemoryKeyValueStore();
    secure.items.set(AUTH_STORAGE_KEY, stored(signedIn));
    const { session, store } = desktopSession({ local, secure });
    await session.restore();
    expect(store.getState()).toMatchObject({ ...signedIn, selectedCompanyId: "c-2" });
  });

  it("does not give one user's tokens to another", async () => {
    const local = new MemoryStorage();
    const other = { id: "u-2", fullName: null, email: null, phoneNumber: "0501234567" };
    local.setItem(
      AUTH_STORAGE_KEY,
      stored({ ...signedIn, user: other, accessToken: null, refreshToken: null }),
    );
    const secure = new MemoryKeyValueStore();
    secure.items.set(AUTH_STORAGE_KEY, stored(signedIn));
    const { session, store } = desktopSession({ local, secure });
    await session.restore();
    expect(store.getState()).toMatchObject({
      user: other,
      isAuthenticated: false,
      accessToken: null,
    });
  });

  it("writes nothing on a first start", async () => {
    const { session, local, secure } = desktopSession({});
    await session.restore();
    await session.mirrored();
    expect(local.getItem(AUTH_STORAGE_KEY)).toBeNull();
    expect(secure.items.size).toBe(0);
  });
});

describe("mirror of each change", () => {
  it("keeps tokens out of local storage and mirrors every change in order", async () => {
    const secure = new MemoryKeyValueStore();
    secure.delayMs = 5;
    const { session, store, local } = desktopSession({ secure });
    await session.restore();

    const { user, companies } = signedIn;
    if (!user) throw new Error("fixture has a user");
    store.getState().setAuth(user, "a-1", "r-1", companies);
    store.getState().selectCompany("c-1");
    expect(localState(local)).toEqual({ ...signedIn, accessToken: null, refreshToken: null });
    expect(local.getItem(AUTH_STORAGE_KEY)).not.toContain("a-1");

    await session.mirrored();
    expect(secureState(secure)).toEqual(signedIn);

    store.getState().logout();
    await session.onFocus(); // must not bring back the session that is being signed out
    expect(store.getState().isAuthenticated).toBe(false);
    expect(secureState(secure)).toEqual(initialAuthState);
  });

  it("reports a failing protected store and keeps the session in memory", async () => {
    const secure = new MemoryKeyValueStore();
    secure.set = () => Promise.reject(new Error("store locked"));
    const errors: unknown[] = [];
    const { session, store } = desktopSession({ secure, errors });
    await session.restore();
    store.setState({ ...signedIn });
    await session.mirrored();
    expect(errors).toEqual([new Error("store locked")]);
    expect(store.getState().accessToken).toBe("a-1");
  });
});

describe("focus restore", () => {
  it("restores from the protected store only when memory holds no token", async () => {
    const secure = new MemoryKeyValueStore();
    const { session, store } = desktopSession({ secure });
    await session.restore();
    secure.items.set(AUTH_STORAGE_KEY, stored(signedIn));

    await session.onFocus();
    expect(store.getState()).toMatchObject(signedIn);

    secure.items.set(AUTH_STORAGE_KEY, stored({ ...signedIn, accessToken: "a-other" }));
    await session.onFocus();
    expect(store.getState().accessToken).toBe("a-1");
  });
});

describe("requests inside the host", () => {
  it("sends the tokens held in memory and mirrors a renewal", async () => {
    const server = await ContractServer.start();
    try {
      const { session, store, local, secure } = desktopSession({ baseUrl: server.baseUrl });
      await session.restore();
      const data = server.signIn();
      store.getState().setAuth(data.user, data.accessToken, data.refreshToken, data.companies);
      server.expireAccessTokens();

      expect((await session.apiClient.get("/whoami")).success).toBe(true);

      const renewed = store.getState().accessToken;
      expect(renewed).not.toBe(data.accessToken);
      expect(server.requestsTo("/api/v1/whoami")[1]?.headers["authorization"]).toBe(
        `Bearer ${renewed}`,
      );
      expect(localState(local)?.accessToken).toBeNull();
      await session.mirrored();
      expect(secureState(secure)?.accessToken).toBe(renewed);
    } finally {
      await server.close();
    }
  });
});
