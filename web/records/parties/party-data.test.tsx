import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, execSQL, initDatabase, queryAll, queryOne } from "@db/database";
import { DatabaseReadyContext } from "@db/database-ready";
import { runMigrations } from "@db/migrations/run-migrations";
import { NO_PERMISSION_MESSAGE } from "@data/record-source";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { SyncEngineContext, type SyncEngineHandle } from "@data/sync-engine-context";
import type { PermissionKey } from "@team/permission-keys";
import { PermissionsProvider } from "@team/permissions-context";
import { listPartiesLocally, useCreateParty, useParty, useUpdateParty } from "./party-data";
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

  it("owes what its live documents and payments say, on the list and on the party's page", async () => {
    const stamp = "2026-05-04T10:00:00.000Z";
    const document = (id: string, type: string, status: string, total: number) =>
      execSQL(
        `INSERT INTO invoices (id, document_type, invoice_number, party_id, invoice_date, status,
           total_pesewas, balance_pesewas, created_by_user_id, created_at, updated_at)
         VALUES (?, ?, ?, 'ama', '2026-05-04', ?, ?, ?, 'u1', ?, ?)`,
        [id, type, id.toUpperCase(), status, total, total, stamp, stamp],
      );
    const payment = (id: string, direction: string, amount: number, invoice: string | null) =>
      execSQL(
        `INSERT INTO payments (id, direction, party_id, invoice_id, account_id, amount_pesewas,
           payment_date, payment_method, created_by_user_id, created_at, updated_at)
         VALUES (?, ?, 'ama', ?, 'a1', ?, '2026-05-05', 'Cash', 'u1', ?, ?)`,
        [id, direction, invoice, amount, stamp, stamp],
      );
    await execSQL(
      `INSERT INTO parties (id, name, type, opening_balance_pesewas, created_at, updated_at)
       VALUES ('ama', 'Ama Mensah', 'Both', 500, ?, ?)`,
      [stamp, stamp],
    );
    await document("inv-1", "SaleInvoice", "Sent", 4000);
    await document("inv-2", "SaleInvoice", "Void", 9000);
    await document("est-1", "Estimate", "Sent", 7000);
    await document("pb-1", "PurchaseBill", "Sent", 3000);
    await payment("pay-1", "In", 1000, "inv-1");
    await payment("pay-2", "Out", 2500, "pb-1");
    await payment("pay-3", "In", 800, null);
    await execSQL("UPDATE payments SET _is_deleted = 1 WHERE id = 'pay-3'");
    // Someone else's invoice never counts.
    await execSQL(
      `INSERT INTO invoices (id, document_type, invoice_number, party_id, invoice_date,
         total_pesewas, created_by_user_id, created_at, updated_at)
       VALUES ('other', 'SaleInvoice', 'INV-9', 'kojo', '2026-05-04', 100, 'u1', ?, ?)`,
      [stamp, stamp],
    );

    const figures = {
      totalReceivablePesewas: 500 + 4000 - 1000,
      totalPayablePesewas: 3000 - 2500,
      balancePesewas: 3500 - 500,
    };
    const listed = await listPartiesLocally({});
    expect(listed.rows).toEqual([expect.objectContaining({ id: "ama", ...figures })]);
    expect(listed.rows.map(balanceOf)).toEqual([3000]);
    const { result } = renderHook(() => useParty("ama"), { wrapper: wrapper(true) });
    await waitFor(() => expect(result.current.data).toMatchObject(figures));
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
