// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, initDatabase } from "@db/database";
import { runMigrations } from "@db/migrations/run-migrations";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { DOCUMENT_TYPES, type DocumentType } from "@data/document-types";
import {
  BLOCK_SIZE,
  peekNextNumber,
  REFILL_BELOW,
  refillNumberBlocks,
  takeNextNumber,
} from "@data/number-series";
import { downloadNumbering } from "@sync/initial-download";
import { localDatabase as db } from "@db/local-database";
import { getMeta, setMeta } from "@data/sync-meta";
import { ScriptedService } from "@sync/testing/scripted-service";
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

describe("numbering from blocks the service set aside", () => {
  let service: ScriptedService;
  beforeEach(() => {
    service = new ScriptedService();
  });
  const take = (type: DocumentType = "SaleInvoice") =>
    db.transaction((tx) => takeNextNumber(tx, type));
  const blocksOf = async (type: DocumentType) =>
    JSON.parse((await getMeta(db, `invoice_${type}_blocks`)) ?? "null") as unknown;

  it("numbers offline from this device's block, whatever other devices issued", async () => {
    // Another device took the first block; the plain counter and a document pulled from that
    // device would both lead an unblocked device onto its numbers.
    await service.postQuiet("/companies/current/numbering/blocks", {
      deviceId: "other",
      blocks: [{ documentType: "SaleInvoice", count: BLOCK_SIZE }],
    });
    expect(await refillNumberBlocks(service, db)).toEqual({ outcome: "taken" });
    await setSeries("SaleInvoice", "INV", "1");
    await addDocument("SaleInvoice", "INV-0003");

    expect(await peekNextNumber(db, "SaleInvoice")).toBe(`INV-00${BLOCK_SIZE + 1}`);
    const taken = [await take(), await take(), await take()];
    expect(taken).toEqual([26, 27, 28].map((n) => `INV-00${n}`));
    expect(await blocksOf("SaleInvoice")).toEqual([{ prefix: "INV", next: 29, last: 50 }]);
    // Every type got its block in the same call, and this device its code.
    expect(service.blockRequests).toHaveLength(2);
    expect(service.blockRequests[1]?.blocks.map((b) => b.documentType)).toEqual([
      ...DOCUMENT_TYPES,
    ]);
    expect(await take("DeliveryChallan")).toBe("DC-0001");
  });

  it("marks its numbers with its device code once the blocks run out, and uses new blocks after", async () => {
    service.blocksAnswer = {
      success: true,
      data: {
        deviceCode: 3,
        blocks: [{ documentType: "SaleInvoice", prefix: "INV", firstNumber: 7, lastNumber: 8 }],
      },
    };
    await refillNumberBlocks(service, db);
    expect([await take(), await take()]).toEqual(["INV-0007", "INV-0008"]);
    expect(await peekNextNumber(db, "SaleInvoice")).toBe("INV-D3-0001");
    expect([await take(), await take()]).toEqual(["INV-D3-0001", "INV-D3-0002"]);
    // A type that never had a block is marked too once the device numbers from blocks.
    expect(await take("Estimate")).toBe("EST-D3-0001");

    service.blocksAnswer = null;
    service.series.set("SaleInvoice", 40);
    expect(await refillNumberBlocks(service, db)).toEqual({ outcome: "taken" });
    expect(await take()).toBe("INV-0040");
    // A failed save gives the block's number back.
    await expect(
      db.transaction(async (tx) => {
        await takeNextNumber(tx, "SaleInvoice");
        throw new Error("line insert failed");
      }),
    ).rejects.toThrow("line insert failed");
    expect(await take()).toBe("INV-0041");
  });

  it("tops up only the types running low, in one call, and keeps what is left", async () => {
    await refillNumberBlocks(service, db);
    for (let i = 0; i < BLOCK_SIZE - REFILL_BELOW; i += 1) await take();
    expect(await refillNumberBlocks(service, db)).toEqual({ outcome: "enough" });
    await take();
    expect(await refillNumberBlocks(service, db)).toEqual({ outcome: "taken" });
    expect(service.blockRequests.at(-1)?.blocks).toEqual([
      { documentType: "SaleInvoice", count: BLOCK_SIZE },
    ]);
    expect(await blocksOf("SaleInvoice")).toEqual([
      { prefix: "INV", next: BLOCK_SIZE - REFILL_BELOW + 2, last: BLOCK_SIZE },
      { prefix: "INV", next: BLOCK_SIZE + 1, last: 2 * BLOCK_SIZE },
    ]);
  });

  it("stores nothing when the service refuses or cannot be reached", async () => {
    service.blocksAnswer = {
      success: false,
      errors: [{ code: "FORBIDDEN", message: "You do not have permission" }],
    };
    expect(await refillNumberBlocks(service, db)).toEqual({
      outcome: "refused",
      code: "FORBIDDEN",
    });
    service.failNext = new TypeError("Failed to fetch");
    await expect(refillNumberBlocks(service, db)).rejects.toThrow("Failed to fetch");
    await setSeries("SaleInvoice", "INV", "5");
    expect(await take()).toBe("INV-0005");
  });
});
