// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, initDatabase, queryAll, queryOne } from "@db/database";
import { runMigrations } from "@db/migrations/run-migrations";
import { InvoiceRepository, PartyRepository } from "@data/repositories/repositories";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { takeNextNumber } from "@data/number-series";
import { localDatabase, openCompanyId, openDatabase } from "@db/local-database";
import { FAILURE_LIMIT, SyncEngine } from "@sync/sync-engine";
import { useSyncStatusStore } from "@sync/sync-status-store";
import { TableColumns } from "@db/table-columns";
import { ScriptedService } from "@sync/testing/scripted-service";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

let service: ScriptedService;
let online: boolean;
let engine: SyncEngine;
const logs: string[] = [];
const context = { db: () => localDatabase, columns: new TableColumns() };
const parties = new PartyRepository(context);
const invoices = new InvoiceRepository(context);

async function openCompany(id: string) {
  await initDatabase(id);
  await runMigrations();
}

beforeEach(async () => {
  resetMemoryStores();
  await openCompany("c1");
  service = new ScriptedService();
  online = true;
  logs.length = 0;
  useSyncStatusStore.setState({
    isInitialSyncDone: false,
    downloadProgress: null,
    pendingChanges: 0,
    refusedChanges: 0,
    syncError: null,
  });
  engine = new SyncEngine({
    database: openDatabase,
    companyId: openCompanyId,
    api: service,
    online: {
      isOnline: () => online,
      markOffline: () => (online = false),
      subscribe: () => () => {},
    },
    status: () => useSyncStatusStore.getState(),
    log: (message) => logs.push(message),
  });
});

afterEach(async () => {
  engine.stopPeriodic();
  await closeDatabase();
  vi.useRealTimers();
});

const party = (id: string, name = `Party ${id}`) => ({ id, name, type: "Customer" });

async function queueStatuses() {
  return queryAll("SELECT entity_id, status, attempts, error FROM _sync_queue ORDER BY id");
}

describe("push", () => {
  it("makes no push request without pending rows, and still pulls", async () => {
    await engine.runCycle();
    expect(service.pushes).toHaveLength(0);
    expect(service.pulls).toEqual([0]);
    expect(useSyncStatusStore.getState().syncStatus).toBe("idle");
  });

  it("pushes the 50 oldest of 120 pending rows and leaves 70 pending", async () => {
    for (let i = 0; i < 120; i++) await parties.create(party(`p${String(i).padStart(3, "0")}`));
    await engine.runCycle();
    expect(service.pushes[0]?.map((c) => c.entityId)).toEqual(
      Array.from({ length: 50 }, (_, i) => `p${String(i).padStart(3, "0")}`),
    );
    expect(useSyncStatusStore.getState().pendingChanges).toBe(70);
  });

  it.each([
    [120, 1],
    [50, 0],
    [30, 0],
  ])("with %i pending, a cycle sets off %i follow-up cycle(s) for the backlog", async (n, next) => {
    const follow = vi.spyOn(engine, "scheduleCycle").mockImplementation(() => undefined);
    for (let i = 0; i < n; i++) await parties.create(party(`p${String(i).padStart(3, "0")}`));
    follow.mockClear();
    await engine.runCycle();
    expect(follow).toHaveBeenCalledTimes(next);
    follow.mockRestore();
  });

  it("sends parties before documents before payments, whatever their ages", async () => {
    await localDatabase.execSQL(
      `INSERT INTO _sync_queue (entity_type, entity_id, operation, payload, created_at)
       VALUES ('payment', 'pay1', 'create', '{}', '2026-01-01T00:00:01.000Z'),
              ('invoice', 'inv1', 'create', '{}', '2026-01-01T00:00:02.000Z'),
              ('party', 'p1', 'create', '{}', '2026-01-01T00:00:03.000Z'),
              ('party', 'p2', 'create', '{}', '2026-01-01T00:00:04.000Z')`,
    );
    await engine.runCycle();
    expect(service.pushes[0]?.map((c) => c.entityId)).toEqual(["p1", "p2", "inv1", "pay1"]);
  });

  it("marks a rejected create failed with its reason", async () => {
    service.reject = (change) => (change.entityId === "p1" ? "Phone number is invalid" : null);
    await parties.create(party("p1"));
    await engine.runCycle();
    expect(await queueStatuses()).toEqual([
      { entity_id: "p1", status: "failed", attempts: 1, error: "Phone number is invalid" },
    ]);
    expect(useSyncStatusStore.getState()).toMatchObject({ pendingChanges: 0, refusedChanges: 1 });
  });

  it("offers again as a create a live row the service never sent back", async () => {
    await parties.create(party("p1"));
    await localDatabase.execSQL("DELETE FROM _sync_queue");
    await engine.runCycle();
    expect(logs).toContain("[sync] Re-queued 1 orphaned party record(s)");
    expect(service.pushes[0]?.map((c) => [c.entityId, c.operation])).toEqual([["p1", "create"]]);
    const row = await queryOne("SELECT _sync_status, _sync_version FROM parties WHERE id = 'p1'");
    expect(row).toEqual({ _sync_status: "synced", _sync_version: 1 });
  });

  it("reports an unsuccessful push without marking anything", async () => {
    await parties.create(party("p1"));
    service.failNext = { success: false, errors: [{ code: "X", message: "Service busy" }] };
    await engine.runCycle();
    expect(useSyncStatusStore.getState()).toMatchObject({
      syncStatus: "error",
      syncError: "Service busy",
    });
    expect(await queueStatuses()).toMatchObject([{ status: "pending" }]);
  });
});

describe("pull", () => {
  async function cursor() {
    return (await queryOne("SELECT value FROM _sync_meta WHERE key = 'last_sync_version'"))?.[
      "value"
    ];
  }

  it("moves the cursor to the newest version applied, or to currentVersion on an empty page", async () => {
    for (let i = 1; i <= 35; i++)
      service.append({ entityType: "x", entityId: `x${i}`, operation: "update", payload: {} });
    await engine.runCycle();
    expect(await cursor()).toBe("35");
    for (let i = 36; i <= 40; i++)
      service.append({ entityType: "x", entityId: `x${i}`, operation: "update", payload: {} });
    service.pageSize = 2;
    await engine.runCycle();
    expect(service.pulls.slice(1)).toEqual([35, 37, 39]);
    expect(await cursor()).toBe("40");
  });

  it("replaces an invoice's lines by the pulled ones and keeps its fulfilments", async () => {
    await parties.create(party("p1"));
    await invoices.createWithLineItems(
      {
        id: "i1",
        document_type: "SaleInvoice",
        invoice_number: "INV-1",
        party_id: "p1",
        invoice_date: "2026-01-02",
        created_by_user_id: "u1",
      },
      [1, 2].map((n) => ({
        id: `old${n}`,
        description: `old ${n}`,
        quantity: 1,
        unit_price_pesewas: 100,
        sort_order: n,
      })),
    );
    await engine.runCycle();
    await localDatabase.execSQL(
      `INSERT INTO fulfillments (id, invoice_id, fulfillment_date, created_by_user_id, created_at, updated_at)
       VALUES ('f1', 'i1', '2026-01-03', 'u1', 'now', 'now')`,
    );
    const line = (n: number) => ({
      id: `new${n}`,
      description: `new ${n}`,
      quantity: n,
      unitPricePesewas: 500,
      sortOrder: n,
      createdAt: "t",
      updatedAt: "t",
      itemName: "not a column",
    });
    service.append({
      entityType: "invoice",
      entityId: "i1",
      operation: "update",
      payload: {
        id: "i1",
        documentType: "SaleInvoice",
        invoiceNumber: "INV-1",
        partyId: "p1",
        invoiceDate: "2026-01-02",
        createdByUserId: "u1",
        createdAt: "t",
        updatedAt: "t",
        status: "Sent",
        lineItems: [line(1), line(2), line(3)],
      },
    });
    await engine.runCycle();
    expect(
      await queryAll("SELECT id FROM invoice_line_items WHERE invoice_id = 'i1' ORDER BY id"),
    ).toEqual([{ id: "new1" }, { id: "new2" }, { id: "new3" }]);
    expect(await queryOne("SELECT status FROM invoices WHERE id = 'i1'")).toEqual({
      status: "Sent",
    });
    expect(await queryOne("SELECT COUNT(*) AS n FROM fulfillments")).toEqual({ n: 1 });
  });

  it("keeps local data of a row whose change is still waiting, recording only the version", async () => {
    service.append({
      entityType: "party",
      entityId: "p1",
      operation: "update",
      payload: { id: "p1", name: "Theirs", type: "Customer", createdAt: "t", updatedAt: "t" },
    });
    for (let i = 0; i < 50; i++) await parties.create(party(`q${String(i).padStart(2, "0")}`));
    await parties.create(party("p1", "Mine")); // beyond this cycle's batch of 50
    await engine.runCycle();
    expect(
      await queryOne("SELECT name, _sync_version, _sync_status FROM parties WHERE id = 'p1'"),
    ).toEqual({
      name: "Mine",
      _sync_version: 1,
      _sync_status: "pending",
    });
    await engine.runCycle(); // pushed now; the service's merged row comes back
    expect(await queryOne("SELECT name, _sync_status FROM parties WHERE id = 'p1'")).toEqual({
      name: "Mine",
      _sync_status: "synced",
    });
  });

  it("ignores unknown entity types, unknown ids and keys that are not columns", async () => {
    service.append({
      entityType: "spaceship",
      entityId: "s1",
      operation: "update",
      payload: { id: "s1" },
    });
    service.append({ entityType: "party", entityId: "ghost", operation: "delete", payload: null });
    service.append({
      entityType: "party",
      entityId: "p9",
      operation: "create",
      payload: {
        id: "p9",
        name: "Ok",
        type: "Customer",
        createdAt: "t",
        updatedAt: "t",
        'x") VALUES (1); DROP TABLE invoices; --': 1,
      },
    });
    await engine.runCycle();
    expect(useSyncStatusStore.getState().syncStatus).toBe("idle");
    expect(await queryOne("SELECT name FROM parties WHERE id = 'p9'")).toEqual({ name: "Ok" });
    expect(await queryOne("SELECT COUNT(*) AS n FROM invoices")).toEqual({ n: 0 });
  });

  it("resets a column the pulled row does not carry to its default", async () => {
    await parties.create({ ...party("p1"), opening_balance_pesewas: 900 });
    await engine.runCycle();
    service.append({
      entityType: "party",
      entityId: "p1",
      operation: "update",
      payload: { id: "p1", name: "New", type: "Customer", createdAt: "t", updatedAt: "t" },
    });
    await engine.runCycle();
    expect(await queryOne("SELECT opening_balance_pesewas FROM parties WHERE id = 'p1'")).toEqual({
      opening_balance_pesewas: 0,
    });
  });
});

describe("cycles and timers", () => {
  it("stops the periodic timer after ten failed cycles in a row; a success resets the count", async () => {
    engine.startPeriodic();
    for (let i = 0; i < FAILURE_LIMIT - 1; i++) {
      service.failNext = new Error("boom");
      await engine.runCycle();
    }
    expect(engine.consecutiveFailures).toBe(9);
    await engine.runCycle();
    expect(engine.consecutiveFailures).toBe(0);
    expect(engine.isPeriodicRunning).toBe(true);
    for (let i = 0; i < FAILURE_LIMIT; i++) {
      service.failNext = new Error("boom");
      await engine.runCycle();
    }
    expect(engine.isPeriodicRunning).toBe(false);
    expect(logs).toContain("Sync stopped after too many consecutive failures");
  });

  it("does nothing while offline, and a network failure marks the client offline", async () => {
    online = false;
    await engine.runCycle();
    expect(service.pulls).toHaveLength(0);
    online = true;
    service.failNext = new TypeError("Failed to fetch");
    await engine.runCycle();
    expect(online).toBe(false);
  });

  it("runs one cycle two seconds after the last of a burst of changes", async () => {
    vi.useFakeTimers();
    const run = vi.spyOn(engine, "runCycle").mockResolvedValue();
    engine.scheduleCycle();
    vi.advanceTimersByTime(1500);
    engine.scheduleCycle();
    vi.advanceTimersByTime(1999);
    expect(run).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(run).toHaveBeenCalledOnce();
  });
});

describe("initial synchronisation", () => {
  it("downloads the data, the number series and the tax rates on a new database", async () => {
    service.append({
      entityType: "party",
      entityId: "p1",
      operation: "create",
      payload: { id: "p1", name: "A", type: "Customer", createdAt: "t", updatedAt: "t" },
    });
    service.numbering = { success: true, data: { invoicePrefix: "INV", invoiceNextNum: 42 } };
    service.taxRates = {
      success: true,
      data: [
        {
          id: "r1",
          taxType: "VAT",
          rate: 15,
          name: "VAT",
          effectiveFrom: "2026-01-01",
          isActive: true,
          createdAt: "t",
          updatedAt: "t",
        },
      ],
    };
    await engine.initialSync();
    expect(useSyncStatusStore.getState().isInitialSyncDone).toBe(true);
    expect(
      await queryAll(
        "SELECT key, value FROM _sync_meta WHERE key LIKE 'invoice_SaleInvoice_%' ORDER BY key",
      ),
    ).toEqual([
      { key: "invoice_SaleInvoice_blocks", value: '[{"prefix":"INV","next":42,"last":66}]' },
      { key: "invoice_SaleInvoice_next_num", value: "42" },
      { key: "invoice_SaleInvoice_prefix", value: "INV" },
    ]);
    expect(await queryOne("SELECT tax_type, rate FROM tax_rates")).toEqual({
      tax_type: "VAT",
      rate: 15,
    });
    expect(engine.isPeriodicRunning).toBe(true);
  });

  it("publishes the share of the log and the records received after every page", async () => {
    for (let i = 0; i < 250; i++) {
      const id = `p${String(i).padStart(3, "0")}`;
      service.append({
        entityType: "party",
        entityId: id,
        operation: "create",
        payload: { ...party(id), createdAt: "t", updatedAt: "t" },
      });
    }
    const seen: unknown[] = [];
    const stop = useSyncStatusStore.subscribe((state, before) => {
      if (state.downloadProgress !== before.downloadProgress) seen.push(state.downloadProgress);
    });
    await engine.initialSync();
    stop();
    expect(seen).toEqual([
      { received: 0, percent: 0 },
      { received: 100, percent: 40 },
      { received: 200, percent: 80 },
      { received: 250, percent: 100 },
      null,
    ]);
    expect(useSyncStatusStore.getState().isInitialSyncDone).toBe(true);
  });

  it("runs again for another company opened without a reload", async () => {
    await engine.initialSync();
    await closeDatabase();
    await openCompany("c2");
    service.numbering = { success: true, data: { invoicePrefix: "B", invoiceNextNum: 7 } };
    await engine.initialSync();
    expect(
      await queryOne("SELECT value FROM _sync_meta WHERE key = 'invoice_SaleInvoice_prefix'"),
    ).toEqual({ value: "B" });
  });

  it("opens the screens with a sync error when the first download fails", async () => {
    service.failNext = new Error("unreachable");
    await engine.initialSync();
    expect(useSyncStatusStore.getState()).toMatchObject({
      isInitialSyncDone: true,
      syncStatus: "error",
      syncError: "unreachable",
    });
  });
});

describe("document number blocks", () => {
  const requested = () => service.blockRequests.map((r) => r.blocks.length);

  it("tops them up in the cycle while online and numbers from them offline", async () => {
    await engine.runCycle();
    expect(requested()).toEqual([8]);
    online = false;
    const numbers = [];
    for (let i = 0; i < 16; i += 1)
      numbers.push(await localDatabase.transaction((tx) => takeNextNumber(tx, "SaleInvoice")));
    expect(numbers.at(-1)).toBe("INV-0016");
    await engine.runCycle(); // offline: nothing asked
    expect(requested()).toEqual([8]);
    online = true;
    await engine.runCycle();
    expect(service.blockRequests[1]?.blocks).toEqual([{ documentType: "SaleInvoice", count: 25 }]);
    await engine.runCycle(); // enough left: nothing asked
    expect(requested()).toEqual([8, 1]);
  });

  it("leaves the cycle alone when the call fails, and stops asking once refused the right", async () => {
    service.blocksAnswer = {
      success: false,
      errors: [{ code: "INTERNAL_ERROR", message: "Something went wrong" }],
    };
    await engine.runCycle();
    expect(useSyncStatusStore.getState().syncStatus).toBe("idle");
    service.blocksAnswer = {
      success: false,
      errors: [{ code: "FORBIDDEN", message: "You do not have permission" }],
    };
    await engine.runCycle();
    await engine.runCycle();
    expect(requested()).toEqual([8, 8]);
    expect(useSyncStatusStore.getState().syncStatus).toBe("idle");
  });
});
