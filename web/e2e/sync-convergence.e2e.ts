import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { Row as LocalRow } from "@data/repositories/local-repository";
import type { Envelope, SyncApi } from "@sync/sync-types";
import { openSyncClient, type SyncClient } from "./sync-client";
import { LossyProxy, SyncService, syncStores, type Session } from "./sync-service";

// Each device keeps its company database in an in-memory page store instead of IndexedDB.
vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

/*
 * Two devices, each with its own local database running the client's real engine and
 * repositories, synchronising through the real service on loopback: they converge after offline
 * work on both, a push whose answer is lost is retried without duplicates, and a pull interrupted
 * by a service crash resumes from its cursor.
 */
type Row = Record<string, unknown>;

const TABLES = ["accounts", "parties", "items", "invoices", "invoice_line_items", "payments"];
// Local bookkeeping that legitimately differs between devices.
const LOCAL_ONLY = new Set(["_sync_status", "_deleted_at"]);

/** Every synced row of the device, as comparable data. */
async function snapshot(client: SyncClient): Promise<Record<string, Row[]>> {
  const tables: Record<string, Row[]> = {};
  for (const table of TABLES) {
    const rows = await client.db.queryAll<Row>(`SELECT * FROM ${table} ORDER BY id`);
    // A deleted row is a tombstone: only that it is gone must agree.
    tables[table] = rows.map((row) =>
      row["_is_deleted"] === 1
        ? { id: row["id"], _is_deleted: 1 }
        : Object.fromEntries(Object.entries(row).filter(([key]) => !LOCAL_ONLY.has(key))),
    );
  }
  return tables;
}

async function pendingQueue(client: SyncClient): Promise<Row[]> {
  return client.db.queryAll<Row>(
    "SELECT entity_type, entity_id, status, error FROM _sync_queue WHERE status <> 'synced'",
  );
}

async function rowOf(client: SyncClient, table: string, id: string): Promise<Row | null> {
  return client.db.queryOne<Row>(`SELECT * FROM ${table} WHERE id = ?`, [id]);
}

const today = "2026-03-02";

function line(id: string, description: string, quantity: number, unitPrice: number): LocalRow {
  return {
    id,
    description,
    quantity,
    unit_price_pesewas: unitPrice,
    total_pesewas: quantity * unitPrice,
    sort_order: 0,
  };
}

function invoice(id: string, number: string, partyId: string, total: number, userId: string) {
  return {
    id,
    document_type: "SaleInvoice",
    invoice_number: number,
    party_id: partyId,
    invoice_date: today,
    subtotal_pesewas: total,
    total_pesewas: total,
    paid_pesewas: 0,
    balance_pesewas: total,
    status: "Sent",
    created_by_user_id: userId,
  };
}

function payment(
  id: string,
  invoice: { id: string; party_id: string; account_id: string },
  amount: number,
  userId: string,
) {
  return {
    id,
    direction: "In",
    party_id: invoice.party_id,
    invoice_id: invoice.id,
    account_id: invoice.account_id,
    amount_pesewas: amount,
    payment_date: today,
    payment_method: "MobileMoney",
    created_by_user_id: userId,
  };
}

describe.each(syncStores())("sync between two devices through the service on %s", (store) => {
  let service: SyncService;
  let owner: Session;
  let phone = 240000000;
  const clients: SyncClient[] = [];

  beforeAll(async () => {
    service = new SyncService(store);
    await service.start();
  });
  afterAll(async () => {
    await service.dispose();
  });
  afterEach(async () => {
    for (const client of clients.splice(0)) {
      client.engine.stopPeriodic();
      await client.close();
    }
  });

  /** A new owner with a new company, so that each flow starts from an empty change log. */
  async function newCompany(): Promise<Session> {
    phone += 1;
    owner = await service.signIn(`0${String(phone)}`, "Kofi Traders");
    return owner;
  }

  async function device(api: SyncApi = service.syncApi(owner)): Promise<SyncClient> {
    const client = await openSyncClient(String(owner.companyId), `d${clients.length}`, api);
    clients.push(client);
    return client;
  }

  it("converges after creates, updates, deletes and payments made offline on both", async () => {
    await newCompany();
    const a = await device();
    await a.accounts.create({ id: "acc-cash", type: "Cash", name: "Cash" });
    for (const [id, name] of [
      ["p-ama", "Ama Mensah"],
      ["p-kojo", "Kojo Boateng"],
      ["p-esi", "Esi Owusu"],
    ] as const) {
      await a.parties.create({ id, name, type: "Customer" });
    }
    await a.items.create({
      id: "i-rice",
      name: "Rice 50kg",
      type: "Product",
      sale_price_pesewas: 45_000,
    });
    await a.invoices.createWithLineItems(
      invoice("inv-1", "INV-0001", "p-ama", 10_000, owner.userId),
      [line("inv-1-l1", "Rice 50kg", 1, 6_000), line("inv-1-l2", "Delivery", 1, 4_000)],
    );
    await a.sync();

    // The second device's first download brings everything the first one pushed.
    const b = await device();
    await b.engine.initialSync();
    b.engine.stopPeriodic();
    expect(b.status().syncError).toBeNull();
    expect(await snapshot(b)).toEqual(await snapshot(a));
    expect(await b.cursor()).toBeGreaterThan(0);
    const deviceIds = await Promise.all(
      [a, b].map((c) => c.db.queryOne<Row>("SELECT value FROM _sync_meta WHERE key = 'device_id'")),
    );
    expect(deviceIds[0]).not.toEqual(deviceIds[1]);

    // Offline on both.
    a.online = false;
    b.online = false;
    await a.parties.update("p-ama", { name: "Ama Mensah Ltd" });
    await a.invoices.createWithLineItems(
      invoice("inv-2", "INV-0002", "p-kojo", 2_500, owner.userId),
      [line("inv-2-l1", "Sugar 1kg", 1, 2_500)],
    );
    await a.payments.create(
      payment(
        "pay-a",
        { id: "inv-1", party_id: "p-ama", account_id: "acc-cash" },
        3_000,
        owner.userId,
      ),
    );
    await a.parties.update("p-kojo", { phone: "0201111111" });

    await b.parties.delete("p-esi");
    await b.parties.create({ id: "p-yaw", name: "Yaw Asante", type: "Vendor" });
    await b.items.update("i-rice", { sale_price_pesewas: 47_500 });
    await b.payments.create(
      payment(
        "pay-b",
        { id: "inv-1", party_id: "p-ama", account_id: "acc-cash" },
        7_000,
        owner.userId,
      ),
    );
    await b.invoices.replaceWithLineItems("inv-1", { notes: "Deliver to Tema" }, [
      line("inv-1-l3", "Rice 50kg", 1, 6_000),
      line("inv-1-l4", "Delivery", 1, 4_000),
    ]);
    await b.parties.update("p-kojo", { email: "kojo@example.com" });

    // Back online: each device syncs in turn until neither has anything left to send.
    a.online = true;
    b.online = true;
    await a.sync();
    await b.sync();
    await a.sync();
    await b.sync();

    expect(await pendingQueue(a)).toEqual([]);
    expect(await pendingQueue(b)).toEqual([]);
    const [left, right] = [await snapshot(a), await snapshot(b)];
    expect(left).toEqual(right);

    // Both payments count once each against the document, whichever device made them.
    expect(await rowOf(a, "invoices", "inv-1")).toMatchObject({
      paid_pesewas: 10_000,
      balance_pesewas: 0,
      status: "Paid",
      notes: "Deliver to Tema",
      _is_deleted: 0,
    });
    expect(
      left["invoice_line_items"]?.filter((l) => l["invoice_id"] === "inv-1").map((l) => l["id"]),
    ).toEqual(["inv-1-l3", "inv-1-l4"]);
    expect(await rowOf(b, "invoices", "inv-2")).toMatchObject({
      total_pesewas: 2_500,
      _is_deleted: 0,
    });
    expect(await rowOf(a, "parties", "p-esi")).toMatchObject({ _is_deleted: 1 });
    expect(await rowOf(a, "parties", "p-yaw")).toMatchObject({
      name: "Yaw Asante",
      _is_deleted: 0,
    });
    expect(await rowOf(b, "parties", "p-ama")).toMatchObject({ name: "Ama Mensah Ltd" });
    expect(await rowOf(a, "items", "i-rice")).toMatchObject({ sale_price_pesewas: 47_500 });
    // Whole-row updates of one record on both devices: the later push wins, on both devices.
    expect(await rowOf(a, "parties", "p-kojo")).toMatchObject({ email: "kojo@example.com" });
    for (const table of TABLES.filter((t) => t !== "invoice_line_items")) {
      for (const row of left[table] ?? []) {
        if (row["_is_deleted"] === 0) expect(row["_sync_version"]).toBeGreaterThan(0);
      }
    }
  });

  it("returns a refused edit to the other device's change that the pull had skipped meanwhile", async () => {
    await newCompany();
    const a = await device();
    await a.parties.create({ id: "p-efua", name: "Efua Sarpong", type: "Customer" });
    await a.sync();
    const b = await device();
    await b.engine.initialSync();
    b.engine.stopPeriodic();
    await b.parties.update("p-efua", { name: "Efua Sarpong Ltd", phone: "0244000001" });
    await b.sync();

    // Fifty older changes fill a's next push, so its pull meets p-efua while the edit waits.
    for (let i = 0; i < 50; i++)
      await a.parties.create({
        id: `p-fill-${String(i)}`,
        name: `Customer ${String(i)}`,
        type: "Customer",
      });
    await a.parties.update("p-efua", { type: "Spaceship" });
    await a.sync();
    expect(await rowOf(a, "parties", "p-efua")).toMatchObject({
      type: "Spaceship",
      _sync_status: "pending",
    });
    await a.sync();

    expect(await rowOf(a, "parties", "p-efua")).toMatchObject({
      name: "Efua Sarpong Ltd",
      phone: "0244000001",
      type: "Customer",
      _sync_status: "synced",
    });
    expect(await pendingQueue(a)).toEqual([
      {
        entity_type: "party",
        entity_id: "p-efua",
        status: "failed",
        error: expect.stringContaining("type") as unknown,
      },
    ]);
    await b.sync();
    expect((await snapshot(a))["parties"]).toEqual((await snapshot(b))["parties"]);
  });

  it("settles on the void when a payment recorded after it is refused, keeping the refusals", async () => {
    await newCompany();
    const a = await device();
    await a.accounts.create({ id: "acc-void", type: "Cash", name: "Cash" });
    await a.parties.create({ id: "p-kofi", name: "Kofi", type: "Customer" });
    await a.invoices.createWithLineItems(
      invoice("inv-9", "INV-0009", "p-kofi", 4_000, owner.userId),
      [line("inv-9-l1", "Rice 50kg", 1, 4_000)],
    );
    await a.sync();
    const voided = await service.call("POST", "/invoices/inv-9/void", {}, owner);
    expect(voided.success).toBe(true);
    // Recorded before the void reached this device.
    await a.payments.create(
      payment(
        "pay-9",
        { id: "inv-9", party_id: "p-kofi", account_id: "acc-void" },
        1_000,
        owner.userId,
      ),
    );
    await a.invoices.update("inv-9", {
      paid_pesewas: 1_000,
      balance_pesewas: 3_000,
      status: "PartiallyPaid",
    });
    await a.sync();

    expect(await rowOf(a, "payments", "pay-9")).toMatchObject({ _is_deleted: 1 });
    expect(await rowOf(a, "invoices", "inv-9")).toMatchObject({
      status: "Void",
      paid_pesewas: 0,
      balance_pesewas: 4_000,
      _sync_status: "synced",
    });
    expect(await pendingQueue(a)).toEqual([
      {
        entity_type: "payment",
        entity_id: "pay-9",
        status: "failed",
        error: "Payments cannot be recorded for a void document",
      },
      {
        entity_type: "invoice",
        entity_id: "inv-9",
        status: "failed",
        error: expect.any(String) as unknown,
      },
    ]);
    await a.sync();
    expect(
      await a.db.queryAll("SELECT id FROM _sync_queue WHERE entity_id = 'pay-9'"),
    ).toHaveLength(1);
  });

  it("returns the document to its paid figures when a payment voided on a device is refused", async () => {
    await newCompany();
    const a = await device();
    await a.accounts.create({ id: "acc-shop", type: "Cash", name: "Cash" });
    await a.parties.create({ id: "p-yaa", name: "Yaa Asantewaa", type: "Customer" });
    await a.invoices.createWithLineItems(
      invoice("inv-5", "INV-0005", "p-yaa", 6_000, owner.userId),
      [line("inv-5-l1", "Palm oil", 2, 3_000)],
    );
    await a.sync();

    const asOwner = (path: string, method: string, body: unknown) =>
      service.call(method, path, body, owner);
    const invited = await asOwner("/team/invite", "POST", {
      phoneNumber: "0209990005",
      role: "Manager",
    });
    expect(invited.success).toBe(true);
    const member = await service.signIn("0209990005");
    member.companyId = owner.companyId;
    const b = await device(service.syncApi(member));
    const ledger = await import("@documents/payments/payment-ledger");
    await b.sync();

    // The owner takes the payment, on a's device; b pulls the document paid.
    const { id: paymentId } = await ledger.recordPaymentLocally(
      { db: a.db, userId: owner.userId, today },
      { invoiceId: "inv-5", amountPesewas: 6_000, accountId: "acc-shop", paymentMethod: "Cash" },
    );
    await a.sync();
    await b.sync();
    const paid = { paid_pesewas: 6_000, balance_pesewas: 0, status: "Paid" };
    expect(await rowOf(b, "invoices", "inv-5")).toMatchObject(paid);

    // b loses the right to void payments, and voids this one before it hears of that.
    const demoted = await asOwner(`/team/${member.userId}/role`, "PUT", { role: "Salesperson" });
    expect(demoted.success).toBe(true);
    await ledger.voidPaymentLocally(b.db, paymentId);
    expect(await rowOf(b, "invoices", "inv-5")).toMatchObject({ paid_pesewas: 0, status: "Sent" });
    await b.sync();

    expect(await rowOf(b, "payments", paymentId)).toMatchObject({ _is_deleted: 0 });
    expect(await rowOf(b, "invoices", "inv-5")).toMatchObject({ ...paid, _sync_status: "synced" });
    expect(await pendingQueue(b)).toEqual([
      {
        entity_type: "payment",
        entity_id: paymentId,
        status: "failed",
        error: "You do not have permission to perform this action",
      },
    ]);
    await a.sync();
    const shared = (tables: Record<string, Row[]>) => [tables["invoices"], tables["payments"]];
    expect(shared(await snapshot(b))).toEqual(shared(await snapshot(a)));
  });

  it("retries a push whose answer was lost after the service committed it, without duplicates", async () => {
    await newCompany();
    const proxy = new LossyProxy(() => service.baseUrl);
    await proxy.listen();
    try {
      const a = await device(service.syncApi(owner, () => proxy.baseUrl));
      await a.accounts.create({ id: "acc-till", type: "Cash", name: "Cash" });
      await a.parties.create({ id: "p-akua", name: "Ama Mensah", type: "Customer" });
      await a.invoices.createWithLineItems(
        invoice("inv-7", "INV-0007", "p-akua", 5_000, owner.userId),
        [line("inv-7-l1", "Rice 50kg", 1, 5_000)],
      );
      await a.payments.create(
        payment(
          "pay-7",
          { id: "inv-7", party_id: "p-akua", account_id: "acc-till" },
          2_000,
          owner.userId,
        ),
      );

      proxy.dropAnswers = true;
      await a.engine.runCycle();
      expect(a.status().syncStatus).toBe("error");
      expect(a.online).toBe(false);
      expect((await pendingQueue(a)).map((r) => r["status"])).toEqual(Array(4).fill("pending"));

      // The service did apply the batch: another device sees it, the payment counted once.
      const b = await device();
      await b.sync();
      expect(await rowOf(b, "invoices", "inv-7")).toMatchObject({
        paid_pesewas: 2_000,
        status: "PartiallyPaid",
      });

      // Reconnected, the device sends the same batch again; the service takes it as a replay.
      proxy.dropAnswers = false;
      a.online = true;
      await a.sync();
      expect(await pendingQueue(a)).toEqual([]);
      await b.sync();
      expect(await snapshot(a)).toEqual(await snapshot(b));
      expect(await rowOf(a, "invoices", "inv-7")).toMatchObject({
        paid_pesewas: 2_000,
        balance_pesewas: 3_000,
        status: "PartiallyPaid",
      });

      // The change log holds each record once.
      const log = await service.call(
        "POST",
        "/sync/pull",
        { deviceId: "audit", sinceVersion: 0 },
        owner,
      );
      const ids = (log.data as { changes: { entityId: string }[] }).changes.map((c) => c.entityId);
      expect(ids.sort()).toEqual(["acc-till", "inv-7", "p-akua", "pay-7"]);
      const payments = await b.db.queryAll<Row>("SELECT id FROM payments");
      expect(payments).toHaveLength(1);
    } finally {
      await proxy.close();
    }
  });

  it("resumes a paged first download from its cursor after the service crashed mid-way", async () => {
    await newCompany();
    const total = 1_200;
    for (let start = 0; start < total; start += 400) {
      const changes = Array.from({ length: 400 }, (_, i) => {
        const id = `p-${String(start + i).padStart(5, "0")}`;
        return {
          entityType: "party",
          entityId: id,
          operation: "create",
          payload: { id, name: `Customer ${id}`, type: "Customer" },
          clientTimestamp: "2026-03-01T09:00:00.000Z",
        };
      });
      const pushed = await service.call("POST", "/sync/push", { deviceId: "seed", changes }, owner);
      expect((pushed.data as { rejected: unknown[] }).rejected).toEqual([]);
    }

    // The device's calls go to wherever the service listens now; its second pull finds it gone.
    const direct = service.syncApi(owner);
    const sinceVersions: number[] = [];
    const api: SyncApi = {
      get: (path) => direct.get(path),
      postQuiet: async (path, body): Promise<Envelope> => {
        if (path === "/sync/pull") {
          sinceVersions.push((body as { sinceVersion: number }).sinceVersion);
          if (sinceVersions.length === 2) await service.kill();
        }
        return direct.postQuiet(path, body);
      },
    };
    const b = await device(api);
    await b.engine.initialSync();
    b.engine.stopPeriodic();
    expect(b.status().syncError).toBeTruthy();
    expect(b.online).toBe(false);
    // The first page was applied with its cursor; nothing after it.
    const firstPage = await b.cursor();
    expect(firstPage).toBeGreaterThan(0);
    expect(await b.db.queryAll("SELECT id FROM parties")).toHaveLength(firstPage);

    await service.start();
    b.online = true;
    await b.sync();
    expect(sinceVersions.slice(0, 3)).toEqual([0, firstPage, firstPage]);
    const parties = await b.db.queryAll<Row>(
      "SELECT id FROM parties WHERE _is_deleted = 0 ORDER BY id",
    );
    expect(parties).toHaveLength(total);
    expect(parties[0]).toEqual({ id: "p-00000" });
    expect(parties.at(-1)).toEqual({ id: `p-${String(total - 1).padStart(5, "0")}` });
    const current = await service.call(
      "POST",
      "/sync/pull",
      { deviceId: "audit", sinceVersion: 0 },
      owner,
    );
    expect(await b.cursor()).toBe((current.data as { currentVersion: number }).currentVersion);
  });
});
