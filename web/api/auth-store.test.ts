// @vitest-environment node
import { describe, expect, it } from "vitest";
import { AUTH_STORAGE_KEY, initialAuthState, type CompanyMembership } from "./auth-state";
import { createSession } from "./create-session";
import { MemoryKeyValueStore, MemoryStorage } from "./testing/memory-storage";

// AuthStore operations and the persisted copy "auth-storage" in a browser.

const user = { id: "u-1", fullName: "Ama Mensah", email: null, phoneNumber: "0241234567" };
const kofi: CompanyMembership = { id: "c-1", name: "Kofi Stores", role: "Owner" };
const adwoa: CompanyMembership = { id: "c-2", name: "Adwoa Pharmacy", role: "Custom" };

async function browserSession(local = new MemoryStorage()) {
  const session = createSession({
    desktop: false,
    local,
    secure: new MemoryKeyValueStore(),
    baseUrl: "http://127.0.0.1:9/api/v1",
  });
  await session.restore();
  return { store: session.authStore, local, session };
}

function storedJson(local: MemoryStorage): unknown {
  return JSON.parse(local.getItem(AUTH_STORAGE_KEY) ?? "null");
}

describe("AuthStore operations", () => {
  it.each([
    ["exactly one company selects it", [kofi], "c-1"],
    ["several companies select none", [kofi, adwoa], null],
    ["no company selects none", [], null],
  ])("setAuth with %s", async (_case, companies, selected) => {
    const { store } = await browserSession();
    store.getState().setAuth(user, "a-1", "r-1", companies);
    expect(store.getState()).toMatchObject({
      user,
      accessToken: "a-1",
      refreshToken: "r-1",
      isAuthenticated: true,
      companies,
      selectedCompanyId: selected,
    });
  });

  it("addCompany appends and selects it only when none is selected", async () => {
    const { store } = await browserSession();
    store.getState().setAuth(user, "a-1", "r-1", []);
    store.getState().addCompany(kofi);
    store.getState().addCompany(adwoa);
    expect(store.getState().companies).toEqual([kofi, adwoa]);
    expect(store.getState().selectedCompanyId).toBe("c-1");
  });

  it("selectCompany, setCompanyPermissions and updateUser change only their fields", async () => {
    const { store } = await browserSession();
    store.getState().setAuth(user, "a-1", "r-1", [kofi, adwoa]);
    store.getState().selectCompany("c-2");
    store.getState().setCompanyPermissions("c-2", ["invoices.view", "items.edit"]);
    store.getState().updateUser({ fullName: "Ama Owusu", email: "ama@example.com" });
    expect(store.getState()).toMatchObject({
      selectedCompanyId: "c-2",
      companies: [kofi, { ...adwoa, permissions: ["invoices.view", "items.edit"] }],
      user: { ...user, fullName: "Ama Owusu", email: "ama@example.com" },
    });
  });

  it("updateUser leaves a missing user missing", async () => {
    const { store } = await browserSession();
    store.getState().updateUser({ fullName: "Nobody" });
    expect(store.getState().user).toBeNull();
  });

  it("logout puts every field back to its initial value", async () => {
    const { store } = await browserSession();
    store.getState().setAuth(user, "a-1", "r-1", [kofi]);
    store.getState().logout();
    expect(store.getState()).toMatchObject(initialAuthState);
  });
});

describe("persistence in a browser", () => {
  it('rewrites "auth-storage" as {state, version 0} at every change', async () => {
    const { store, local } = await browserSession();
    expect(local.getItem(AUTH_STORAGE_KEY)).toBeNull();
    store.getState().setAuth(user, "a-1", "r-1", [kofi]);
    expect(storedJson(local)).toEqual({
      state: {
        user,
        accessToken: "a-1",
        refreshToken: "r-1",
        isAuthenticated: true,
        selectedCompanyId: "c-1",
        companies: [kofi],
      },
      version: 0,
    });
    store.getState().logout();
    expect(storedJson(local)).toEqual({ state: initialAuthState, version: 0 });
  });

  it("loads the persisted state at start", async () => {
    const first = await browserSession();
    first.store.getState().setAuth(user, "a-1", "r-1", [kofi]);
    const { store } = await browserSession(first.local);
    expect(store.getState()).toMatchObject({ isAuthenticated: true, accessToken: "a-1" });
  });

  it("starts signed out from a corrupt persisted value", async () => {
    const local = new MemoryStorage();
    local.setItem(AUTH_STORAGE_KEY, JSON.stringify({ state: { user: 7 }, version: 0 }));
    const { store } = await browserSession(local);
    expect(store.getState().isAuthenticated).toBe(false);
  });

  it("takes in tokens that another tab wrote, so a later change does not write stale ones", async () => {
    const { store, local, session } = await browserSession();
    store.getState().setAuth(user, "a-1", "r-1", [kofi, adwoa]);
    const otherTab = await browserSession(local);
    otherTab.store.setState({ accessToken: "a-2", refreshToken: "r-2" });

    await session.onStorageKey(AUTH_STORAGE_KEY);
    store.getState().selectCompany("c-2");

    expect(storedJson(local)).toMatchObject({
      state: { accessToken: "a-2", refreshToken: "r-2", selectedCompanyId: "c-2" },
    });
  });
});
