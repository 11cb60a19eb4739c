import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, initDatabase, queryAll, queryOne } from "@db/database";
import { DatabaseReadyContext } from "@db/database-ready";
import { runMigrations } from "@db/migrations/run-migrations";
import { NO_PERMISSION_MESSAGE } from "@db/record-source";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { SyncEngineContext, type SyncEngineHandle } from "@sync/sync-engine-context";
import type { PermissionKey } from "@team/permission-keys";
import { PermissionsProvider } from "@team/permissions-context";
import { listPartiesLocally, useCreateParty, useUpdateParty } from "./party-data";
import { balanceOf } from "./party-model";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

const sent: { method: string; path: string; body?: unknown }[] = [];
vi.mock("@api/session", () => ({
  apiClient: {
    get: () => Promise.reject(new Error("unused")),
    post: () => Promise.reject(new Error("unused")),
    put: (path: string, body: Record<string, unknown>) => {
      sent.push({ method: "PUT", path, body });
      return Promise.resolve({ success: true, data: { id: "p1", ...body }, errors: [] });
    },
    delete: () => Promise.reject(new Error("unused")),
  },
}));

const ALL: PermissionKey[] = ["CreateParty", "EditParty", "DeleteParty"];

function wrapper(ready: boolean, permissions: PermissionKey[] = ALL) {
  const engine: SyncEngineHandle = {
    scheduleCycle: vi.fn(),
    refreshPendingCount: vi.fn(async () => undefined),
    onSyncComplete: () => () => undefined,
    pushRecords: async () => undefined,
  };
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={cache}>
      <SyncEngineContext.Provider value={engine}>
        <PermissionsProvider permissions={new Set(permissions)}>
          <DatabaseReadyContext.Provider value={ready}>{children}</DatabaseReadyContext.Provider>
        </PermissionsProvider>
      </SyncEngineContext.Provider>
    </QueryClientProvider>
  );
}

beforeEach(async () => {
  sent.length = 0;
  resetMemoryStores();
  await initDatabase("party-data-test");
  await runMigrations();
});
afterEach(async () => {
  await closeDatabase();
});

describe("parties on the local path", () => {
  it("stores 12.50 as 1250 pesewas, lists it as the balance, and never rewrites it on edit", async () => {
    const { result: create } = renderHook(() => useCreateParty(), { wrapper: wrapper(true) });
    const party = await create.current.mutateAsync({
      name: "AMA Mensah",
      type: "Customer",
      phone: "0244000000",
      creditLimitPesewas: 50000,
      openingBalancePesewas: 1250,
    });
    const { result: update } = renderHook(() => useUpdateParty(party.id), {
      wrapper: wrapper(true),
    });
    const edited = await update.current.mutateAsync({ name: "Ama Mensah", type: "Customer" });
    expect(edited).toMatchObject({ name: "Ama Mensah", openingBalancePesewas: 1250 });
    // The cleared fields are cleared, the opening balance stays.
    expect(
      await queryOne(
        "SELECT phone, credit_limit_pesewas, opening_balance_pesewas FROM parties WHERE id = ?",
        [party.id],
      ),
    ).toEqual({ phone: null, credit_limit_pesewas: null, opening_balance_pesewas: 1250 });
    expect(await queryAll("SELECT operation FROM _sync_queue ORDER BY id")).toEqual([
      { operation: "create" },
      { operation: "update" },
    ]);

    // A lower-case search finds the name anywhere; phone numbers are not searched.
    const found = await listPartiesLocally({ search: "mensah" });
    expect(found.rows.map((p) => [p.name, balanceOf(p)])).toEqual([["Ama Mensah", 1250]]);
    expect((await listPartiesLocally({ search: "0244" })).totalCount).toBe(0);
    expect((await listPartiesLocally({ type: "Vendor" })).totalCount).toBe(0);
  });

  it("refuses a create without the right and stores nothing", async () => {
    const { result } = renderHook(() => useCreateParty(), { wrapper: wrapper(true, []) });
    await expect(result.current.mutateAsync({ name: "Kojo", type: "Vendor" })).rejects.toThrow(
      NO_PERMISSION_MESSAGE,
    );
    expect(await queryAll("SELECT id FROM parties")).toEqual([]);
  });
});

describe("parties on the service path", () => {
  it("never sends the opening balance with an update", async () => {
    const { result } = renderHook(() => useUpdateParty("p1"), { wrapper: wrapper(false) });
    await result.current.mutateAsync({ name: "Ama", type: "Customer", openingBalancePesewas: 9 });
    expect(sent).toEqual([
      { method: "PUT", path: "/parties/p1", body: { name: "Ama", type: "Customer" } },
    ]);
  });
});
