// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, initDatabase } from "@db/database";
import { runMigrations } from "@db/migrations/run-migrations";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { peekNextNumber, takeNextNumber } from "@documents/number-series";
import { downloadNumbering } from "@sync/initial-download";
import { localDatabase as db } from "@sync/local-database";
import { getMeta, setMeta } from "@sync/sync-meta";
import type { SyncApi } from "@sync/sync-types";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

beforeEach(async () => {
  resetMemoryStores();
  await initDatabase("numbering-test");
  await runMigrations();
});
afterEach(async () => {
  await closeDatabase();
});

let seq = 0;
async function addDocument(type: string, number: string, deleted = false) {
  seq += 1;
  await db.execSQL(
    `INSERT INTO invoices (id, document_type, invoice_number, party_id, invoice_date,
       created_by_user_id, created_at, updated_at, _is_deleted)
     VALUES (?, ?, ?, 'p1', '2026-01-01', 'u1', 't', 't', ?)`,
    [`doc-${seq}`, type, number, deleted ? 1 : 0],
  );
}

async function setSeries(type: string, prefix: string | null, next: string | null) {
  if (prefix !== null) await setMeta(db, `invoice_${type}_prefix`, prefix);
  if (next !== null) await setMeta(db, `invoice_${type}_next_num`, next);
}

describe("taking and peeking", () => {
  it.each([
    // [type, prefix, stored counter, local documents, number taken, counter left]
    ["Estimate", "EST", "7", [], "EST-0007", "8"],
    ["SaleInvoice", "INV", "12345", [], "INV-12345", "12346"],
    ["SaleInvoice", null, null, [], "INV-0001", "2"],
    ["SaleOrder", null, "not a number", [], "SO-0001", "2"],
    // The counter lags behind documents that reached this device: the documents win.
    ["SaleInvoice", "INV", "3", ["INV-0010"], "INV-0011", "12"],
    // A deleted document's number is never issued again.
    ["SaleInvoice", "INV", "3", ["-INV-0005"], "INV-0006", "7"],
    // Numbers compare as numbers, not as text.
    ["SaleInvoice", "INV", "1", ["INV-9999", "INV-10000"], "INV-10001", "10002"],
    // Other prefixes, other types and odd shapes do not move the series.
    ["SaleInvoice", "INV", "4", ["BILL-0090", "INV-12a", "INV-"], "INV-0004", "5"],
  ] as const)(
    "%s with prefix %s and counter %s after %j takes %s",
    async (type, prefix, stored, documents, expected, left) => {
      await setSeries(type, prefix, stored);
      for (const number of documents) {
        const deleted = number.startsWith("-");
        await addDocument(type, deleted ? number.slice(1) : number, deleted);
      }
      await addDocument("PurchaseBill", "INV-0500");

      expect(await peekNextNumber(db, type)).toBe(expected);
      expect(await getMeta(db, `invoice_${type}_next_num`)).toBe(stored);
      expect(await db.transaction((tx) => takeNextNumber(tx, type))).toBe(expected);
      expect(await getMeta(db, `invoice_${type}_next_num`)).toBe(left);
    },
  );

  it("gives the number back when the creation's transaction fails", async () => {
    await setSeries("SaleInvoice", "INV", "7");
    await expect(
      db.transaction(async (tx) => {
        await takeNextNumber(tx, "SaleInvoice");
        throw new Error("line insert failed");
      }),
    ).rejects.toThrow("line insert failed");
    expect(await peekNextNumber(db, "SaleInvoice")).toBe("INV-0007");
  });

  it("never issues the same number to two creations started together", async () => {
    const taken = await Promise.all(
      Array.from({ length: 5 }, () =>
        db.transaction((tx) => takeNextNumber(tx, "DeliveryChallan")),
      ),
    );
    expect(new Set(taken).size).toBe(5);
  });
});

describe("seeding when the numbering call fails", () => {
  const failingApi: SyncApi = {
    get: () => Promise.reject(new Error("offline")),
    postQuiet: () => Promise.reject(new Error("offline")),
  };

  it.each([
    [["INV-0009", "INV-0010"], "INV", "11"],
    [["INV-9999", "INV-10000"], "INV", "10001"],
    [["FAC-0002", "INV-0001"], "FAC", "3"],
    [["misc 5"], null, null],
  ] as const)("%j seeds prefix %s and counter %s", async (numbers, prefix, next) => {
    for (const number of numbers) await addDocument("SaleInvoice", number);
    await addDocument("SaleInvoice", "INV-0999", true);
    await downloadNumbering(failingApi, db);
    expect(await getMeta(db, "invoice_SaleInvoice_prefix")).toBe(prefix);
    expect(await getMeta(db, "invoice_SaleInvoice_next_num")).toBe(next);
  });

  it("copies the service's pairs and skips a half-missing one", async () => {
    const api: SyncApi = {
      ...failingApi,
      get: () =>
        Promise.resolve({
          success: true,
          data: { invoicePrefix: "INV", invoiceNextNum: 42, estimatePrefix: "EST" },
        }),
    };
    await downloadNumbering(api, db);
    expect(await peekNextNumber(db, "SaleInvoice")).toBe("INV-0042");
    expect(await getMeta(db, "invoice_Estimate_prefix")).toBeNull();
  });
});
