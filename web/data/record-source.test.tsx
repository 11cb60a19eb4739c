import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { describe, expect, it, vi } from "vitest";
import { DatabaseReadyContext } from "@db/database-ready";
import { NO_PERMISSION_MESSAGE, useRecordChange, useRecordRead } from "@data/record-source";
import { SyncEngineContext, type SyncEngineHandle } from "@data/sync-engine-context";
import type { PermissionKey } from "@team/permission-keys";
import { PermissionsProvider } from "@team/permissions-context";

function setup(ready: boolean, permissions: PermissionKey[] = []) {
  const engine: SyncEngineHandle = {
    scheduleCycle: vi.fn(),
    refreshPendingCount: vi.fn(async () => undefined),
    onSyncComplete: () => () => undefined,
    pushRecords: async () => undefined,
  };
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={cache}>
      <SyncEngineContext.Provider value={engine}>
        <PermissionsProvider permissions={new Set(permissions)}>
          <DatabaseReadyContext.Provider value={ready}>{children}</DatabaseReadyContext.Provider>
        </PermissionsProvider>
      </SyncEngineContext.Provider>
    </QueryClientProvider>
  );
  return { engine, cache, wrapper };
}

describe("useRecordRead chooses one path", () => {
  it.each([
    { ready: true, expected: "local", localCalls: 1, serviceCalls: 0 },
    { ready: false, expected: "service", localCalls: 0, serviceCalls: 1 },
  ])(
    "database ready: $ready -> $expected",
    async ({ ready, expected, localCalls, serviceCalls }) => {
      const local = vi.fn(async () => "local");
      const service = vi.fn(async () => "service");
      const { wrapper } = setup(ready);
      const { result } = renderHook(
        () => useRecordRead({ key: ["parties", { page: 1 }], local, service }),
        { wrapper },
      );
      await waitFor(() => expect(result.current.data).toBe(expected));
      expect(local).toHaveBeenCalledTimes(localCalls);
      expect(service).toHaveBeenCalledTimes(serviceCalls);
    },
  );

  it("opens a document that is not yet pulled from the service", async () => {
    const service = vi.fn(async () => ({ id: "d1", invoiceNumber: "INV-0001" }));
    const { wrapper } = setup(true);
    const { result } = renderHook(
      () =>
        useRecordRead({
          key: ["invoices", "d1"],
          local: async () => null,
          service,
          serviceWhenMissing: true,
        }),
      { wrapper },
    );
    await waitFor(() =>
      expect(result.current.data).toEqual({ id: "d1", invoiceNumber: "INV-0001" }),
    );
    expect(service).toHaveBeenCalledTimes(1);
  });

  it("asks the service only for the document that is missing, not the one shown before", async () => {
    const service = vi.fn(async () => ({ id: "remote" }));
    const { wrapper } = setup(true);
    const { result, rerender } = renderHook(
      ({ id }: { id: string }) =>
        useRecordRead({
          key: ["invoices", id],
          local: async () => (id === "missing" ? null : { id }),
          service,
          serviceWhenMissing: true,
        }),
      { wrapper, initialProps: { id: "missing" } },
    );
    await waitFor(() => expect(result.current.data).toEqual({ id: "remote" }));
    rerender({ id: "d2" });
    await waitFor(() => expect(result.current.data).toEqual({ id: "d2" }));
    expect(service).toHaveBeenCalledTimes(1);
  });

  it("keeps the answer, and is not loading, while a completed sync reads it again", async () => {
    const { engine, wrapper } = setup(true);
    const listeners: (() => void)[] = [];
    engine.onSyncComplete = (listener) => {
      listeners.push(listener);
      return () => undefined;
    };
    let finish: (value: string) => void = () => undefined;
    const answers = ["first", "slow"];
    const local = vi.fn(() =>
      answers.shift() === "first"
        ? Promise.resolve("before the sync")
        : new Promise<string>((resolve) => (finish = resolve)),
    );
    const { result } = renderHook(
      () => useRecordRead({ key: ["parties", "p1"], local, service: async () => "service" }),
      { wrapper },
    );
    await waitFor(() => expect(result.current.data).toBe("before the sync"));
    act(() => listeners.forEach((listener) => listener()));
    expect(local).toHaveBeenCalledTimes(2);
    expect(result.current).toMatchObject({ data: "before the sync", isLoading: false });
    act(() => finish("after the sync"));
    await waitFor(() => expect(result.current.data).toBe("after the sync"));
  });

  it("reports a failed service read with its message", async () => {
    const { wrapper } = setup(false);
    const { result } = renderHook(
      () =>
        useRecordRead({
          key: ["items", "x"],
          local: async () => null,
          service: () => Promise.reject(new Error("Failed to fetch item")),
        }),
      { wrapper },
    );
    await waitFor(() => expect(result.current.error?.message).toBe("Failed to fetch item"));
  });
});

describe("useRecordChange", () => {
  it("refuses a local write without the permission before it runs, and queues nothing", async () => {
    const local = vi.fn(async () => "deleted");
    const { engine, wrapper } = setup(true, ["CreateParty"]);
    const { result } = renderHook(
      () =>
        useRecordChange({ entity: "parties", permission: "DeleteParty", local, service: local }),
      { wrapper },
    );
    await act(async () => {
      await expect(result.current.mutateAsync("p1")).rejects.toThrow(NO_PERMISSION_MESSAGE);
    });
    expect(local).not.toHaveBeenCalled();
    expect(engine.scheduleCycle).not.toHaveBeenCalled();
    expect(result.current.error?.message).toBe(NO_PERMISSION_MESSAGE);
  });

  it("runs a permitted local write, schedules a sync and invalidates the entity's words", async () => {
    const { engine, cache, wrapper } = setup(true, ["RecordPayment"]);
    cache.setQueryData(["invoices", "d1"], { status: "Sent" });
    cache.setQueryData(["payments", {}], []);
    cache.setQueryData(["items", {}], []);
    const { result } = renderHook(
      () =>
        useRecordChange({
          entity: "payments",
          permission: "RecordPayment",
          local: async () => "local",
          service: async () => "service",
        }),
      { wrapper },
    );
    await act(async () => {
      expect(await result.current.mutateAsync(undefined)).toBe("local");
    });
    expect(engine.scheduleCycle).toHaveBeenCalledTimes(1);
    const stale = (key: string) => cache.getQueryState([key, key === "invoices" ? "d1" : {}]);
    await waitFor(() => expect(stale("invoices")?.isInvalidated).toBe(true));
    expect(stale("payments")?.isInvalidated).toBe(true);
    expect(stale("items")?.isInvalidated).toBe(false);
  });

  it("sends the change to the service when the database is not ready, without a sync", async () => {
    const service = vi.fn(async () => "service");
    const { engine, wrapper } = setup(false, []);
    const { result } = renderHook(
      () =>
        useRecordChange({
          entity: "items",
          permission: "CreateItem",
          local: async () => "local",
          service,
        }),
      { wrapper },
    );
    await act(async () => {
      // The service enforces its own permissions on this path.
      expect(await result.current.mutateAsync(undefined)).toBe("service");
    });
    expect(engine.scheduleCycle).not.toHaveBeenCalled();
  });
});
