import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, initDatabase, queryAll } from "@db/database";
import { DatabaseReadyContext } from "@db/database-ready";
import { runMigrations } from "@db/migrations/run-migrations";
import { NO_PERMISSION_MESSAGE } from "@data/record-source";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { SyncEngineContext, type SyncEngineHandle } from "@data/sync-engine-context";
import type { PermissionKey } from "@team/permission-keys";
import { PermissionsProvider } from "@team/permissions-context";
import { useAccounts, useCreateAccount, useUpdateAccount } from "./account-data";
import { createRequest, NEW_ACCOUNT, updateRequest } from "./account-form";
import { balanceOf, formatAccountAmount } from "./account-model";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

const sent: { method: string; path: string; body?: unknown }[] = [];
/** What GET /accounts answers; none: the service cannot be reached. */
let serviceAccounts: Record<string, unknown>[] | null = null;
vi.mock("@api/session", () => ({
  apiClient: {
    get: () =>
      serviceAccounts === null
        ? Promise.reject(new Error("offline"))
        : Promise.resolve({ success: true, data: serviceAccounts, errors: [] }),
    post: (path: string, body: Record<string, unknown>) => {
      sent.push({ method: "POST", path, body });
      return Promise.resolve({ success: true, data: { id: "a1", ...body }, errors: [] });
    },
    put: (path: string, body: Record<string, unknown>) => {
      sent.push({ method: "PUT", path, body });
      return Promise.resolve({
        success: true,
        data: { id: "a1", openingBalancePesewas: 0, ...body },
        errors: [],
      });
    },
    delete: () => Promise.reject(new Error("unused")),
  },
}));

const ALL: PermissionKey[] = ["CreateAccount", "EditAccount", "DeleteAccount"];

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
  serviceAccounts = null;
  resetMemoryStores();
  await initDatabase("account-data-test");
  await runMigrations();
});
afterEach(async () => {
  await closeDatabase();
});

describe("accounts on the local path", () => {
  it("shows an offline account's opening balance as its balance; edits never touch it", async () => {
    const { result: create } = renderHook(() => useCreateAccount(), { wrapper: wrapper(true) });
    const till = await create.current.mutateAsync(
      createRequest({ ...NEW_ACCOUNT, name: "Till", type: "Cash", openingBalance: "-12.5" }),
    );
    const momo = await create.current.mutateAsync(
      createRequest({
        ...NEW_ACCOUNT,
        name: "MoMo",
        currencyCode: "USD",
        openingBalance: "40",
        isDefault: true,
      }),
    );
    const { result: update } = renderHook(() => useUpdateAccount(till.id), {
      wrapper: wrapper(true),
    });
    await update.current.mutateAsync(
      updateRequest({
        ...NEW_ACCOUNT,
        name: "Cash Till",
        type: "Cash",
        openingBalance: "99",
        isDefault: true,
      }),
    );

    const { result: list } = renderHook(() => useAccounts(), { wrapper: wrapper(true) });
    await waitFor(() => expect(list.current.data).toBeDefined());
    // By name; the local path has no running balance, and does not clear the other default.
    expect(
      list.current.data?.map((a) => [
        a.name,
        formatAccountAmount(balanceOf(a), a.currencyCode),
        a.isDefault,
      ]),
    ).toEqual([
      ["Cash Till", "GHS -12.50", true],
      ["MoMo", "$40.00", true],
    ]);
    expect(
      await queryAll(
        "SELECT name, opening_balance_pesewas, currency_code FROM accounts ORDER BY name",
      ),
    ).toEqual([
      { name: "Cash Till", opening_balance_pesewas: -1250, currency_code: null },
      { name: "MoMo", opening_balance_pesewas: 4000, currency_code: "USD" },
    ]);
    expect(momo.isDefault).toBe(true);
    expect(await queryAll("SELECT operation FROM _sync_queue ORDER BY id")).toEqual([
      { operation: "create" },
      { operation: "create" },
      { operation: "update" },
    ]);
  });

  it("shows the service's running balance once the service answers for the account", async () => {
    const { result: create } = renderHook(() => useCreateAccount(), { wrapper: wrapper(true) });
    const momo = await create.current.mutateAsync(
      createRequest({ ...NEW_ACCOUNT, name: "MoMo", openingBalance: "500" }),
    );
    await create.current.mutateAsync(createRequest({ ...NEW_ACCOUNT, name: "Not synced" }));
    serviceAccounts = [{ id: momo.id, name: "MoMo", type: "MobileMoney", balancePesewas: 50155 }];
    const { result: list } = renderHook(() => useAccounts(), { wrapper: wrapper(true) });
    await waitFor(() => expect(list.current.data?.[0]?.balancePesewas).toBe(50155));
    expect(list.current.data?.map((a) => balanceOf(a))).toEqual([50155, 0]);
  });

  it("refuses a create without the right and stores nothing", async () => {
    const { result } = renderHook(() => useCreateAccount(), { wrapper: wrapper(true, []) });
    await expect(
      result.current.mutateAsync(createRequest({ ...NEW_ACCOUNT, name: "Till" })),
    ).rejects.toThrow(NO_PERMISSION_MESSAGE);
    expect(await queryAll("SELECT id FROM accounts")).toEqual([]);
  });
});

describe("accounts on the service path", () => {
  it("sends the currency only when it is not GHS, and never the opening balance on edit", async () => {
    const { result: create } = renderHook(() => useCreateAccount(), { wrapper: wrapper(false) });
    await create.current.mutateAsync(
      createRequest({ ...NEW_ACCOUNT, name: " Till ", openingBalance: "abc" }),
    );
    await create.current.mutateAsync(
      createRequest({ ...NEW_ACCOUNT, name: "Dollars", currencyCode: "USD", openingBalance: "1" }),
    );
    const { result: update } = renderHook(() => useUpdateAccount("a1"), {
      wrapper: wrapper(false),
    });
    await update.current.mutateAsync(
      updateRequest({ ...NEW_ACCOUNT, name: "Till", currencyCode: "USD", openingBalance: "5" }),
    );
    expect(sent).toEqual([
      {
        method: "POST",
        path: "/accounts",
        body: {
          name: "Till",
          type: "MobileMoney",
          accountNumber: null,
          openingBalancePesewas: 0,
          isDefault: false,
        },
      },
      {
        method: "POST",
        path: "/accounts",
        body: {
          name: "Dollars",
          type: "MobileMoney",
          accountNumber: null,
          openingBalancePesewas: 100,
          isDefault: false,
          currencyCode: "USD",
        },
      },
      {
        method: "PUT",
        path: "/accounts/a1",
        body: { name: "Till", type: "MobileMoney", accountNumber: null, isDefault: false },
      },
    ]);
  });
});
