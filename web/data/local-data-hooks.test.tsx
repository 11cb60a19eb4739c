import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { describe, expect, it, vi } from "vitest";
import { DatabaseReadyContext } from "@db/database-ready";
import { useLocalMutation } from "@data/local-mutation";
import { useLocalQuery } from "@data/local-query";
import { SyncEngineContext, type SyncEngineHandle } from "@data/sync-engine-context";

function fakeEngine() {
  const listeners = new Set<() => void>();
  const engine: SyncEngineHandle & { complete: () => void } = {
    scheduleCycle: vi.fn(),
    refreshPendingCount: vi.fn(async () => undefined),
    onSyncComplete: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    pushRecords: async () => undefined,
    complete: () => listeners.forEach((l) => l()),
  };
  return engine;
}

function wrapper(ready: boolean, engine: SyncEngineHandle) {
  return ({ children }: { children: ReactNode }) => (
    <SyncEngineContext.Provider value={engine}>
      <DatabaseReadyContext.Provider value={ready}>{children}</DatabaseReadyContext.Provider>
    </SyncEngineContext.Provider>
  );
}

describe("useLocalQuery", () => {
  it("does not run while the database is not ready", async () => {
    const query = vi.fn(async () => 1);
    renderHook(() => useLocalQuery(query, []), { wrapper: wrapper(false, fakeEngine()) });
    await new Promise((r) => setTimeout(r, 10));
    expect(query).not.toHaveBeenCalled();
  });

  it("runs again when a dependency changes and after each completed sync", async () => {
    const engine = fakeEngine();
    let calls = 0;
    const { result, rerender } = renderHook(
      ({ page }: { page: number }) => useLocalQuery(async () => `${page}:${++calls}`, [page]),
      { wrapper: wrapper(true, engine), initialProps: { page: 1 } },
    );
    await waitFor(() => expect(result.current.data).toBe("1:1"));
    rerender({ page: 2 });
    await waitFor(() => expect(result.current.data).toBe("2:2"));
    act(() => engine.complete());
    await waitFor(() => expect(result.current.data).toBe("2:3"));
  });

  it("keeps only the latest run's answer", async () => {
    const resolvers: ((value: string) => void)[] = [];
    const { result, rerender } = renderHook(
      ({ key }: { key: string }) =>
        useLocalQuery(() => new Promise<string>((resolve) => resolvers.push(resolve)), [key]),
      { wrapper: wrapper(true, fakeEngine()), initialProps: { key: "a" } },
    );
    await waitFor(() => expect(resolvers).toHaveLength(1));
    rerender({ key: "b" });
    await waitFor(() => expect(resolvers).toHaveLength(2));
    await act(async () => resolvers[1]?.("new"));
    await act(async () => resolvers[0]?.("old"));
    expect(result.current.data).toBe("new");
    expect(result.current.isLoading).toBe(false);
  });

  it("reports a failure that is not an error object as Query failed", async () => {
    const { result } = renderHook(() => useLocalQuery(() => Promise.reject("nope"), []), {
      wrapper: wrapper(true, fakeEngine()),
    });
    await waitFor(() => expect(result.current.error?.message).toBe("Query failed"));
  });
});

describe("useLocalMutation", () => {
  it("asks for a sync and a new pending count after a success", async () => {
    const engine = fakeEngine();
    const onSuccess = vi.fn();
    const { result } = renderHook(
      () => useLocalMutation(async (n: number) => n * 2, { onSuccess }),
      {
        wrapper: wrapper(true, engine),
      },
    );
    await act(async () => {
      await expect(result.current.mutateAsync(21)).resolves.toBe(42);
    });
    expect(engine.scheduleCycle).toHaveBeenCalledOnce();
    expect(engine.refreshPendingCount).toHaveBeenCalledOnce();
    expect(onSuccess).toHaveBeenCalledWith(42);
  });

  it("raises failures and keeps them as the error, without asking for a sync", async () => {
    const engine = fakeEngine();
    const onError = vi.fn();
    const { result } = renderHook(() => useLocalMutation(() => Promise.reject(7)), {
      wrapper: wrapper(true, engine),
    });
    await act(async () => {
      result.current.mutate(undefined, { onError });
    });
    await waitFor(() => expect(result.current.error?.message).toBe("Mutation failed"));
    expect(onError).toHaveBeenCalledOnce();
    expect(engine.scheduleCycle).not.toHaveBeenCalled();
  });
});
