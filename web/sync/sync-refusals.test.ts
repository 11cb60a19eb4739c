// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, initDatabase, queryAll, queryOne } from "@db/database";
import { runMigrations } from "@db/migrations/run-migrations";
import {
  InvoiceRepository,
  PartyRepository,
  PaymentRepository,
} from "@data/repositories/repositories";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { recordPaymentLocally, voidPaymentLocally } from "@documents/payments/payment-ledger";
import { localDatabase, openCompanyId, openDatabase } from "@db/local-database";
import { SyncEngine } from "@sync/sync-engine";
import { useSyncStatusStore } from "@sync/sync-status-store";
import { TableColumns } from "@db/table-columns";
import { ScriptedService, type PushedChange } from "@sync/testing/scripted-service";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

let service: ScriptedService;
let engine: SyncEngine;
const context = { db: () => localDatabase, columns: new TableColumns() };
const parties = new PartyRepository(context);
const invoices = new InvoiceRepository(context);
const payments = new PaymentRepository(context);

beforeEach(async () => {
  resetMemoryStores();
  await initDatabase("c1");
  await runMigrations();
  service = new ScriptedService();
  useSyncStatusStore.setState({ pendingChanges: 0, refusedChanges: 0, syncError: null });
  engine = new SyncEngine({
    database: openDatabase,
    companyId: openCompanyId,
    api: service,
    online: { isOnline: () => true, markOffline: () => {}, subscribe: () => () => {} },
    status: () => useSyncStatusStore.getState(),
    log: () => {},
  });
});

afterEach(async () => {
  engine.stopPeriodic();
  await closeDatabase();
});

const STAMPS = { createdAt: "2026-01-01T00:00:00.000Z", updatedAt: "2026-01-01T00:00:00.000Z" };
const party = (id: string, name: string) => ({ id, name, type: "Customer" });

/** Cycles until nothing waits to be pushed (a record's changes go one per push). */
async function syncFully() {
  for (let i = 0; i < 10; i++) {
    await engine.runCycle();
    if (useSyncStatusStore.getState().pendingChanges === 0) return;
  }
  throw new Error("changes still pending after 10 cycles");
}

const queue = () =>
  queryAll("SELECT entity_id, operation, status, attempts, error FROM _sync_queue ORDER BY id");
const partyRow = (id: string) =>
  queryOne("SELECT name, _is_deleted, _sync_status FROM parties WHERE id = ?", [id]);

/** A change another device made, logged by the service. */
function theirUpdate(id: string, name: string) {
  service.append({
    entityType: "party",
    entityId: id,
    operation: "update",
    payload: { id, name, type: "Customer", ...STAMPS },
  });
}

const services = [
  ["a service that sends its copy with a refusal", true],
  ["an older service, without the copy", false],
] as const;

describe.each(services)("a refused change, from %s", (_, sendsCurrent) => {
  beforeEach(() => {
    service.sendsCurrent = sendsCurrent;
  });

  it.each([
    ["an edit", () => parties.update("p1", { name: "Mine" })],
    ["a deletion", () => parties.delete("p1")],
  ])(
    "of %s returns the record to the other device's change that the pull had skipped",
    async (_, change) => {
      await parties.create(party("p1", "First"));
      await syncFully();
      theirUpdate("p1", "Theirs");
      // 50 older changes fill the next push, so the pull meets p1 while its change waits.
      for (let i = 0; i < 50; i++)
        await parties.create(party(`q${String(i).padStart(2, "0")}`, "Q"));
      await change();
      service.reject = (c) => (c.entityId === "p1" ? "You do not have permission" : null);
      await engine.runCycle();
      expect(await partyRow("p1")).toMatchObject({ _sync_status: "pending" });
      await syncFully();
      expect(await partyRow("p1")).toEqual({
        name: "Theirs",
        _is_deleted: 0,
        _sync_status: "synced",
      });
      expect(await queryAll("SELECT * FROM _sync_queue WHERE status <> 'synced'")).toMatchObject([
        { entity_id: "p1", status: "failed", attempts: 1, error: "You do not have permission" },
      ]);
      expect(useSyncStatusStore.getState()).toMatchObject({ pendingChanges: 0, refusedChanges: 1 });
    },
  );

  it("of a payment's void returns its document to the figures the payment left there", async () => {
    await parties.create(party("p1", "Ama"));
    await invoices.createWithLineItems(
      {
        id: "i1",
        document_type: "SaleInvoice",
        invoice_number: "INV-1",
        party_id: "p1",
        invoice_date: "2026-01-02",
        status: "Sent",
        total_pesewas: 1000,
        balance_pesewas: 1000,
        created_by_user_id: "u1",
      },
      [{ id: "l1", description: "Rice", quantity: 1, unit_price_pesewas: 1000, sort_order: 0 }],
    );
    const ledger = { db: localDatabase, userId: "u1", today: "2026-01-03" };
    const { id } = await recordPaymentLocally(ledger, {
      invoiceId: "i1",
      amountPesewas: 1000,
      accountId: "a1",
      paymentMethod: "Cash",
    });
    await syncFully();
    const figures = () =>
      queryOne("SELECT status, paid_pesewas, balance_pesewas, _sync_status FROM invoices");
    const paid = { status: "Paid", paid_pesewas: 1000, balance_pesewas: 0, _sync_status: "synced" };
    expect(await figures()).toEqual(paid);

    // Voided here, where the right to void payments is gone: the document's figures are
    // reversed here and not queued, and the service refuses the void.
    await voidPaymentLocally(localDatabase, id);
    expect(await figures()).toMatchObject({ status: "Sent", paid_pesewas: 0 });
    service.reject = (c) => (c.operation === "delete" ? "You do not have permission" : null);
    await syncFully();
    expect(await figures()).toEqual(paid);
    expect(await queryOne("SELECT _is_deleted FROM payments")).toEqual({ _is_deleted: 0 });
    expect(await queue()).toEqual([
      {
        entity_id: id,
        operation: "delete",
        status: "failed",
        attempts: 1,
        error: "You do not have permission",
      },
    ]);
  });

  it("of a document and a payment against a document voided meanwhile settles on the void", async () => {
    await parties.create(party("p1", "Ama"));
    await invoices.createWithLineItems(
      {
        id: "i1",
        document_type: "SaleInvoice",
        invoice_number: "INV-1",
        party_id: "p1",
        invoice_date: "2026-01-02",
        status: "Sent",
        total_pesewas: 1000,
        balance_pesewas: 1000,
        created_by_user_id: "u1",
      },
      [{ id: "l1", description: "Rice", quantity: 1, unit_price_pesewas: 1000, sort_order: 0 }],
    );
    await syncFully();
    // Another device voids the document; this one, offline, records a payment against it.
    const stored = service.current("i1")?.payload ?? {};
    service.append({
      entityType: "invoice",
      entityId: "i1",
      operation: "update",
      payload: { ...stored, status: "Void" },
    });
    await payments.create({
      id: "pay1",
      direction: "In",
      party_id: "p1",
      invoice_id: "i1",
      account_id: "a1",
      amount_pesewas: 400,
      payment_date: "2026-01-03",
      payment_method: "Cash",
      created_by_user_id: "u1",
    });
    await invoices.update("i1", {
      paid_pesewas: 400,
      balance_pesewas: 600,
      status: "PartiallyPaid",
    });
    const voided = (c: PushedChange) =>
      service.current("i1")?.payload?.["status"] === "Void" &&
      (c.entityId === "i1" || c.payload["invoiceId"] === "i1");
    service.reject = (c) => (voided(c) ? "The document is void" : null);
    await syncFully();
    expect(
      await queryOne("SELECT status, paid_pesewas, balance_pesewas FROM invoices WHERE id = 'i1'"),
    ).toEqual({ status: "Void", paid_pesewas: 0, balance_pesewas: 1000 });
    expect(await queryAll("SELECT id FROM invoice_line_items WHERE invoice_id = 'i1'")).toEqual([
      { id: "l1" },
    ]);
    expect(await queryOne("SELECT _is_deleted FROM payments WHERE id = 'pay1'")).toEqual({
      _is_deleted: 1,
    });
    expect(await queue()).toMatchObject([
      { entity_id: "pay1", operation: "create", status: "failed", error: "The document is void" },
      { entity_id: "i1", operation: "update", status: "failed", error: "The document is void" },
    ]);
  });
});

describe("a refused create", () => {
  beforeEach(async () => {
    service.reject = (c) => (c.entityId === "p1" ? "Phone number is invalid" : null);
    await parties.create(party("p1", "Kofi"));
    await syncFully();
  });

  it("is one failed row, leaves no record here and is not offered again by itself", async () => {
    await syncFully();
    await syncFully();
    expect(service.pushes.flat().filter((c) => c.entityId === "p1")).toHaveLength(1);
    expect(await queue()).toEqual([
      {
        entity_id: "p1",
        operation: "create",
        status: "failed",
        attempts: 1,
        error: "Phone number is invalid",
      },
    ]);
    expect(await parties.getById("p1")).toBeNull();
  });

  it("is offered again on Retry, and the record comes back once the service takes it", async () => {
    const [refused] = await engine.refusedChanges();
    await engine.retryRefused(refused?.id ?? 0);
    expect(useSyncStatusStore.getState()).toMatchObject({ pendingChanges: 1, refusedChanges: 0 });
    service.reject = () => null;
    await syncFully();
    expect(await partyRow("p1")).toEqual({ name: "Kofi", _is_deleted: 0, _sync_status: "synced" });
    expect(await queue()).toEqual([]);
  });

  it("refused again on Retry stays one row", async () => {
    const [refused] = await engine.refusedChanges();
    await engine.retryRefused(refused?.id ?? 0);
    await syncFully();
    expect(await queue()).toMatchObject([{ entity_id: "p1", status: "failed", attempts: 2 }]);
  });

  it("is gone on Discard", async () => {
    const [refused] = await engine.refusedChanges();
    await engine.discardRefused(refused?.id ?? 0);
    expect(await queue()).toEqual([]);
    expect(useSyncStatusStore.getState().refusedChanges).toBe(0);
  });
});

it("folds a database's earlier refusals of one create into one row", async () => {
  // A record whose create was refused and offered again, cycle after cycle, before.
  await parties.create(party("p1", "Kofi"));
  const payload = (await queryOne("SELECT payload FROM _sync_queue"))?.["payload"];
  await localDatabase.execSQL("DELETE FROM _sync_queue");
  for (let i = 0; i < 3; i++)
    await localDatabase.execSQL(
      `INSERT INTO _sync_queue (entity_type, entity_id, operation, payload, created_at, status, attempts, error)
       VALUES ('party', 'p1', 'create', ?, '2026-01-01T00:00:00.000Z', 'failed', 1, 'Phone number is invalid')`,
      [String(payload)],
    );
  service.reject = (c) => (c.entityId === "p1" ? "Phone number is invalid" : null);
  await syncFully();
  await syncFully();
  expect(await queue()).toMatchObject([{ entity_id: "p1", status: "failed", attempts: 4 }]);
  expect(await parties.getById("p1")).toBeNull();
});

describe("one record changed twice before a push", () => {
  it("marks the refused change failed and the accepted one synced, whichever came first", async () => {
    // The service takes the party but refuses any edit of it.
    service.reject = (c) => (c.operation === "update" ? "You may not edit parties" : null);
    await parties.create(party("p1", "Kofi"));
    await parties.update("p1", { name: "Kofi Mensah" });
    await syncFully();
    expect(await queue()).toMatchObject([
      { entity_id: "p1", operation: "update", status: "failed", error: "You may not edit parties" },
    ]);
    // Each push carries one change of the record, so its answer names that change.
    expect(service.pushes.map((batch) => batch.map((c) => c.operation))).toEqual([
      ["create"],
      ["update"],
    ]);
    expect(await partyRow("p1")).toEqual({ name: "Kofi", _is_deleted: 0, _sync_status: "synced" });
  });

  it.each([
    ["the later change still refused", "bad", { name: "Kofi", phone: "0200000000" }],
    ["the later change accepted", "0244000000", { name: "Kofi M", phone: "0244000000" }],
  ])("keeps the later change's data until its own answer: %s", async (_, laterPhone, settled) => {
    await parties.create({ ...party("p1", "Kofi"), phone: "0200000000" });
    await syncFully();
    service.reject = (c) => (c.payload["phone"] === "bad" ? "Phone number is invalid" : null);
    await parties.update("p1", { phone: "bad" });
    await parties.update("p1", { name: "Kofi M", phone: laterPhone });
    await engine.runCycle();
    // The first edit is refused; the second, made on top of it, still waits: its data stays.
    expect(await queryOne("SELECT name, phone FROM parties WHERE id = 'p1'")).toEqual({
      name: "Kofi M",
      phone: laterPhone,
    });
    await syncFully();
    expect(await queryOne("SELECT name, phone FROM parties WHERE id = 'p1'")).toEqual(settled);
  });
});
