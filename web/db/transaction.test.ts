// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, execSQL, initDatabase, queryAll, queryOne } from "@db/database";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { runInTransaction, type TransactionScope } from "@db/transaction";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

beforeEach(async () => {
  resetMemoryStores();
  await initDatabase("company-a");
  await execSQL(`
    CREATE TABLE docs (id TEXT PRIMARY KEY);
    CREATE TABLE lines (id TEXT PRIMARY KEY, doc_id TEXT NOT NULL REFERENCES docs(id));
    CREATE TABLE queue (entity_id TEXT NOT NULL)`);
});
afterEach(async () => {
  await closeDatabase();
});

async function counts() {
  return queryOne(
    "SELECT (SELECT count(*) FROM docs) AS docs, (SELECT count(*) FROM lines) AS lines, " +
      "(SELECT count(*) FROM queue) AS queue",
  );
}

async function writeDocument(tx: TransactionScope, lineDocId = "d1") {
  await tx.execSQL("INSERT INTO docs VALUES (?)", ["d1"]);
  await tx.execSQL("INSERT INTO lines VALUES (?, ?)", ["l1", lineDocId]);
  await tx.execSQL("INSERT INTO queue VALUES (?)", ["d1"]);
}

describe("runInTransaction", () => {
  it("commits every statement of the unit and returns the work's result", async () => {
    const result = await runInTransaction(async (tx) => {
      await writeDocument(tx);
      return (await tx.queryOne("SELECT count(*) AS n FROM lines"))?.["n"];
    });
    expect(result).toBe(1);
    await expect(counts()).resolves.toEqual({ docs: 1, lines: 1, queue: 1 });
  });

  it("leaves nothing behind when a statement fails half-way, with SQLite's message", async () => {
    await expect(runInTransaction((tx) => writeDocument(tx, "no-such-doc"))).rejects.toThrow(
      "FOREIGN KEY constraint failed",
    );
    await expect(counts()).resolves.toEqual({ docs: 0, lines: 0, queue: 0 });
  });

  it("leaves nothing behind when the work throws after its statements", async () => {
    const failure = runInTransaction(async (tx) => {
      await writeDocument(tx);
      throw new Error("numbering failed");
    });
    await expect(failure).rejects.toThrow("numbering failed");
    await expect(counts()).resolves.toEqual({ docs: 0, lines: 0, queue: 0 });
  });

  it("holds the chain: another caller's statement waits until the unit has committed", async () => {
    let release = () => {};
    const gate = new Promise<void>((resolve) => {
      release = resolve;
    });
    const unit = runInTransaction(async (tx) => {
      await tx.execSQL("INSERT INTO queue VALUES ('in unit 1')");
      await gate;
      await tx.execSQL("INSERT INTO queue VALUES ('in unit 2')");
    });
    const outside = execSQL("INSERT INTO queue VALUES ('outside')");
    await new Promise((resolve) => setTimeout(resolve, 10));
    release();
    await Promise.all([unit, outside]);
    const rows = await queryAll("SELECT entity_id FROM queue ORDER BY rowid");
    expect(rows.map((row) => row["entity_id"])).toEqual(["in unit 1", "in unit 2", "outside"]);
  });

  it("lets the chain go on after a failed unit", async () => {
    await expect(
      runInTransaction(async () => {
        throw new Error("boom");
      }),
    ).rejects.toThrow("boom");
    await execSQL("INSERT INTO queue VALUES ('after')");
    await expect(counts()).resolves.toEqual({ docs: 0, lines: 0, queue: 1 });
  });

  it("refuses statements on its scope once the unit has finished", async () => {
    let kept: TransactionScope | undefined;
    await runInTransaction(async (tx) => {
      kept = tx;
    });
    await expect(kept?.execSQL("INSERT INTO queue VALUES ('late')")).rejects.toThrow(
      "The transaction has already finished",
    );
  });

  it("fails like the other operations when no database is open", async () => {
    await closeDatabase();
    await expect(runInTransaction(async () => undefined)).rejects.toThrow(
      "Database not initialized. Call initDatabase first.",
    );
  });
});
