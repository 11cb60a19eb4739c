import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, initDatabase, queryAll, queryOne } from "@db/database";
import { DatabaseReadyContext } from "@db/database-ready";
import { useEntityCreate, useEntityDelete, useEntityList } from "@data/entity-hooks";
import { runMigrations } from "@db/migrations/run-migrations";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { SyncEngineContext, type SyncEngineHandle } from "@data/sync-engine-context";
import { PermissionsProvider } from "@team/permissions-context";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

// The screens' data operations on the local path, down to the company database and its queue.

const engine: SyncEngineHandle = {
  scheduleCycle: vi.fn(),
  refreshPendingCount: vi.fn(async () => undefined),
  onSyncComplete: () => () => undefined,
  pushRecords: async () => undefined,
};

function wrapper({ children }: { children: ReactNode }) {
  return (
    <QueryClientProvider client={new QueryClient()}>
      <SyncEngineContext.Provider value={engine}>
        <PermissionsProvider permissions={new Set(["CreateParty", "ViewParties", "DeleteItem"])}>
          <DatabaseReadyContext.Provider value={true}>{children}</DatabaseReadyContext.Provider>
        </PermissionsProvider>
      </SyncEngineContext.Provider>
    </QueryClientProvider>
  );
}

beforeEach(async () => {
  vi.mocked(engine.scheduleCycle).mockClear();
  resetMemoryStores();
  await initDatabase("hooks-test");
  await runMigrations();
});
afterEach(async () => {
  await closeDatabase();
});

describe("entity operations on the local path", () => {
  it("creates a pending party at version 0, queues one create and asks for a sync", async () => {
    const { result } = renderHook(() => useEntityCreate("parties"), { wrapper });
    let created: Record<string, unknown> | null = null;
    await act(async () => {
      created = await result.current.mutateAsync({ name: "Ama Serwaa", type: "Customer" });
    });
    expect(created).toMatchObject({
      name: "Ama Serwaa",
      type: "Customer",
      openingBalancePesewas: 0,
    });
    expect(await queryOne("SELECT _sync_status, _sync_version FROM parties")).toEqual({
      _sync_status: "pending",
      _sync_version: 0,
    });
    expect(await queryAll("SELECT entity_type, operation FROM _sync_queue")).toEqual([
      { entity_type: "party", operation: "create" },
    ]);
    expect(engine.scheduleCycle).toHaveBeenCalledOnce();
  });

  it("lists in the service's shape and refuses a delete the user may not make", async () => {
    const create = renderHook(() => useEntityCreate("parties"), { wrapper });
    await act(async () => {
      await create.result.current.mutateAsync({ name: "Kofi", type: "Vendor" });
    });
    const list = renderHook(() => useEntityList("parties", { search: "KOF" }), { wrapper });
    await waitFor(() => expect(list.result.current.data?.meta.totalCount).toBe(1));
    const id = String(list.result.current.data?.rows[0]?.["id"]);

    const remove = renderHook(() => useEntityDelete("parties"), { wrapper });
    await act(async () => {
      await expect(remove.result.current.mutateAsync(id)).rejects.toThrow("permission");
    });
    expect(await queryOne("SELECT _is_deleted FROM parties")).toEqual({ _is_deleted: 0 });
  });
});
