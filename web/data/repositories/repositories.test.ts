// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, initDatabase, queryAll, queryOne } from "@db/database";
import { runMigrations } from "@db/migrations/run-migrations";
import { requeueOrphans } from "@data/repositories/orphans";
import {
  InvoiceRepository,
  ItemRepository,
  PartyRepository,
} from "@data/repositories/repositories";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { localDatabase } from "@db/local-database";
import { TableColumns } from "@db/table-columns";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

const context = { db: () => localDatabase, columns: new TableColumns() };
const parties = new PartyRepository(context);
const items = new ItemRepository(context);
const invoices = new InvoiceRepository(context);

beforeEach(async () => {
  resetMemoryStores();
  await initDatabase("repo-test");
  await runMigrations();
});
afterEach(async () => {
  await closeDatabase();
});

const queue = () =>
  queryAll("SELECT entity_type, entity_id, operation, payload FROM _sync_queue ORDER BY id");

describe("base operations", () => {
  it("creates a pending row and queues one create with the caller's values only", async () => {
    await parties.create({ id: "p1", name: "Ama", type: "Customer" });
    expect(
      await queryOne(
        "SELECT _sync_status, _sync_version, _is_deleted FROM parties WHERE id = 'p1'",
      ),
    ).toEqual({ _sync_status: "pending", _sync_version: 0, _is_deleted: 0 });
    expect(await queue()).toEqual([
      {
        entity_type: "party",
        entity_id: "p1",
        operation: "create",
        payload: JSON.stringify({ id: "p1", name: "Ama", type: "Customer" }),
      },
    ]);
  });

  it("soft-deletes, hides the row from reads and queues a delete; a later update queues nothing", async () => {
    await items.create({ id: "i1", name: "Rice", type: "Product", sale_price_pesewas: 500 });
    await items.delete("i1");
    await items.update("i1", { name: "Rice 5kg", id: "other", _is_deleted: 0 });
    expect(await items.getById("i1")).toBeNull();
    expect((await items.list({ search: "rice" })).totalCount).toBe(0);
    expect((await queue()).map((q) => [q["operation"], q["payload"]])).toEqual([
      ["create", expect.any(String)],
      ["delete", "{}"],
    ]);
    expect(await queryOne("SELECT id, name, _is_deleted FROM items")).toEqual({
      id: "i1",
      name: "Rice 5kg",
      _is_deleted: 1,
    });
  });

  it("ignores values that are not columns instead of building SQL from them", async () => {
    await parties.create({ id: "p1", name: "Kofi", type: "Vendor", "name) VALUES ('x'); --": 1 });
    expect(await parties.getById("p1")).toMatchObject({ name: "Kofi" });
  });
});

describe("paged lists", () => {
  beforeEach(async () => {
    for (let i = 1; i <= 45; i++) {
      const name = `${i % 2 === 0 ? "ACME" : "Mensah"} ${String(i).padStart(2, "0")}`;
      await parties.create({ id: `p${i}`, name, type: i % 3 === 0 ? "Vendor" : "Customer" });
    }
  });

  it("pages 45 rows by 20: page 3 holds rows 41 to 45", async () => {
    const page = await parties.list({ page: 3 });
    expect(page.meta).toEqual({ page: 3, pageSize: 20, totalCount: 45, totalPages: 3 });
    expect(page.rows).toHaveLength(5);
  });

  it.each([
    [{ search: "acme" }, 22],
    [{ search: "nsa" }, 23],
    [{ search: "ACME", type: "Vendor" }, 7],
    [{ search: "100%" }, 0],
  ])("filters %j to %i rows", async (filters, count) => {
    expect((await parties.list(filters)).totalCount).toBe(count);
  });
});

describe("documents", () => {
  const header = {
    id: "d1",
    document_type: "SaleInvoice",
    invoice_number: "INV-1",
    party_id: "p1",
    invoice_date: "2026-03-01",
    created_by_user_id: "u1",
  };
  const lines = (prefix: string, n: number) =>
    Array.from({ length: n }, (_, i) => ({
      id: `${prefix}${i}`,
      description: `Line ${i}`,
      quantity: 1,
      unit_price_pesewas: 100 * (i + 1),
      sort_order: i,
    }));

  it("queues one create carrying all the lines", async () => {
    await invoices.createWithLineItems(header, lines("a", 3));
    const rows = await queue();
    expect(rows).toHaveLength(1);
    const payload = JSON.parse(String(rows[0]?.["payload"])) as { line_items: unknown[] };
    expect(payload.line_items).toHaveLength(3);
  });

  it("queues an edit as one update with the current lines", async () => {
    await invoices.createWithLineItems(header, lines("a", 3));
    await invoices.replaceWithLineItems("d1", { notes: "edited" }, lines("b", 2));
    const rows = await queue();
    expect(rows.map((r) => r["operation"])).toEqual(["create", "update"]);
    const payload = JSON.parse(String(rows[1]?.["payload"])) as {
      notes: string;
      line_items: { id: string }[];
    };
    expect(payload.notes).toBe("edited");
    expect(payload.line_items.map((l) => l.id)).toEqual(["b0", "b1"]);
    expect((await invoices.getWithLineItems("d1"))?.lineItems).toHaveLength(2);
  });

  it("queues a document the service never received again whole, as an edit queues it", async () => {
    await invoices.createWithLineItems(header, lines("a", 1));
    // Stored against their order: a queued document lists its lines in their order.
    await invoices.replaceWithLineItems("d1", { notes: "edited" }, lines("b", 3).reverse());
    const edited = (await queue())[1]?.["payload"];
    await localDatabase.execSQL("DELETE FROM _sync_queue");

    expect(await requeueOrphans(localDatabase)).toEqual(new Map([["invoice", 1]]));
    expect(await queue()).toEqual([
      { entity_type: "invoice", entity_id: "d1", operation: "create", payload: edited },
    ]);
    expect(await requeueOrphans(localDatabase)).toEqual(new Map());
  });

  it("stores nothing when a line cannot be written", async () => {
    const bad = [...lines("a", 2), { id: "x", quantity: 1 }]; // no description, no price
    await expect(invoices.createWithLineItems(header, bad)).rejects.toThrow();
    expect(await queryOne("SELECT COUNT(*) AS n FROM invoices")).toEqual({ n: 0 });
    expect(await queue()).toEqual([]);
  });
});
