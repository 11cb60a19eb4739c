/// <reference types="@journeyapps/wa-sqlite" />
import "fake-indexeddb/auto";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import moduleFactory from "@journeyapps/wa-sqlite/dist/wa-sqlite-async.mjs";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { IdbPageStore } from "@db/engine/idb-page-store";
import { createEngine, openInPageStore, type SqliteEngine } from "@db/engine/sqlite-engine";
import { SqlRunner } from "@db/sql-runner";

/*
 * The page store in Node against an in-memory IndexedDB, with the same SQLite build as the
 * browser: the cases where a store loses or mixes up data (older versions of blocks beside the newest,
 * a transaction bigger than the page cache, a failed IndexedDB write, a shrinking file, an
 * unfinished write left by a crash).
 */

/** Web Locks for one process: enough for the page store's exclusive lock in these tests. */
function installLocks(): void {
  const held = new Map<string, Promise<void>>();
  const locks = {
    async request(name: string, ...rest: unknown[]): Promise<unknown> {
      const callback = rest[rest.length - 1] as (lock: unknown) => Promise<unknown>;
      const options = (rest.length > 1 ? rest[0] : {}) as { ifAvailable?: boolean };
      if (options.ifAvailable && held.has(name)) return callback(null);
      while (held.has(name)) await held.get(name);
      let release: () => void = () => undefined;
      held.set(
        name,
        new Promise<void>((resolve) => {
          release = resolve;
        }),
      );
      try {
        return await callback({ name });
      } finally {
        held.delete(name);
        release();
      }
    },
  };
  Object.defineProperty(globalThis, "navigator", { value: { locks }, configurable: true });
}

let engine: SqliteEngine;

beforeAll(async () => {
  installLocks();
  const wasm = await readFile(
    createRequire(import.meta.url).resolve("@journeyapps/wa-sqlite/dist/wa-sqlite-async.wasm"),
  );
  engine = createEngine(await moduleFactory({ wasmBinary: wasm }));
});

let storeCount = 0;
let idbName = "";
let opens = 0;

afterEach(() => {
  storeCount += 1;
});

function freshName(): string {
  idbName = `store-test-${String(storeCount)}`;
  return idbName;
}

async function open(pragmas: readonly string[] = []) {
  const options = { idbName, lockTimeout: 1_000 };
  opens += 1;
  const store = new IdbPageStore(`${idbName}-${String(opens)}`, engine.module, options);
  const connection = await openInPageStore(engine, store, "company.db", true);
  const runner = new SqlRunner(connection);
  for (const pragma of ["PRAGMA locking_mode=EXCLUSIVE;", ...pragmas]) await runner.exec(pragma);
  return {
    runner,
    pointer: connection.db,
    count: async () => Number((await runner.queryAll("SELECT COUNT(*) AS n FROM t"))[0]?.["n"]),
    check: async () => (await runner.queryAll("PRAGMA integrity_check"))[0]?.["integrity_check"],
    close: async () => {
      await runner.finalizeAll();
      await connection.close();
    },
  };
}

async function insertRows(runner: SqlRunner, from: number, count: number): Promise<void> {
  await runner.exec("BEGIN IMMEDIATE");
  for (let i = from; i < from + count; i += 1) {
    await runner.exec("INSERT INTO t (id, body) VALUES (?, ?)", [
      i,
      `row ${String(i)} `.repeat(40),
    ]);
  }
  await runner.exec("COMMIT");
}

function rawStore(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(idbName);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error("open failed"));
  });
}

async function rawChange(work: (blocks: IDBObjectStore) => void): Promise<void> {
  const raw = await rawStore();
  await new Promise<void>((resolve, reject) => {
    const tx = raw.transaction("blocks", "readwrite");
    work(tx.objectStore("blocks"));
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error ?? new Error("write failed"));
  });
  raw.close();
}

describe("IdbPageStore", { timeout: 60_000 }, () => {
  it("reads the newest version of each block and keeps writing over older ones", async () => {
    freshName();
    const first = await open();
    await first.runner.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT)");
    await insertRows(first.runner, 0, 300);
    await first.close();
    // Older versions of every block, as a store that writes new versions before removing the old
    // ones leaves them in the middle of a commit: they must never be read.
    await rawChange((blocks) => {
      const all = blocks.getAll();
      all.onsuccess = () => {
        for (const block of all.result as { version: number; data: Uint8Array }[]) {
          blocks.put({
            ...block,
            version: block.version + 5,
            data: new Uint8Array(block.data.byteLength).fill(9),
          });
        }
      };
    });

    const second = await open();
    await expect(second.count()).resolves.toBe(300);
    await insertRows(second.runner, 300, 300);
    await second.runner.exec("UPDATE t SET body = 'changed' WHERE id < 100");
    await second.close();

    const third = await open();
    await expect(third.count()).resolves.toBe(600);
    await expect(
      third.runner.queryAll("SELECT COUNT(*) AS n FROM t WHERE body = 'changed'"),
    ).resolves.toEqual([{ n: 100 }]);
    await expect(third.check()).resolves.toBe("ok");
    await third.close();
  });

  it(
    "commits and rolls back a transaction larger than the page cache through a journal file",
    { timeout: 120_000 },
    async () => {
      freshName();
      const db = await open(["PRAGMA cache_size=8;"]);
      await db.runner.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT)");
      await insertRows(db.runner, 0, 50);
      await db.runner.exec("BEGIN IMMEDIATE");
      for (let i = 50; i < 1_050; i += 1) {
        await db.runner.exec("INSERT INTO t (id, body) VALUES (?, ?)", [i, "x".repeat(400)]);
      }
      await db.runner.exec("ROLLBACK");
      await expect(db.count()).resolves.toBe(50);
      await insertRows(db.runner, 50, 1_000);
      await db.close();

      const again = await open();
      await expect(again.count()).resolves.toBe(1_050);
      await expect(again.check()).resolves.toBe("ok");
      await again.close();
    },
  );

  it("reads each commit back when the table's pages come from the store between commits", async () => {
    // Eight cached pages for a table of about a hundred: every scan reads most pages from
    // IndexedDB in runs that share a read transaction, between commits of the same pages.
    freshName();
    const db = await open(["PRAGMA cache_size=8;"]);
    await db.runner.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT)");
    await insertRows(db.runner, 0, 400);
    for (const round of [1, 2, 3]) {
      await db.runner.exec("UPDATE t SET body = ? WHERE id % 3 = ?", [
        `round ${String(round)}`,
        round % 3,
      ]);
      await expect(
        db.runner.queryAll("SELECT COUNT(*) AS n FROM t WHERE body = ?", [
          `round ${String(round)}`,
        ]),
      ).resolves.toEqual([{ n: round % 3 === 0 ? 134 : 133 }]);
    }
    await expect(db.count()).resolves.toBe(400);
    await expect(db.check()).resolves.toBe("ok");
    await db.close();
  });

  it("reports a failed IndexedDB write as a failed commit and keeps the last committed data", async () => {
    freshName();
    const db = await open();
    await db.runner.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT)");
    await insertRows(db.runner, 0, 100);
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function failing(
      this: IDBObjectStore,
      ...args: Parameters<IDBObjectStore["put"]>
    ) {
      if (this.name === "metadata")
        throw new DOMException("The disk is full", "QuotaExceededError");
      return put.apply(this, args);
    };
    try {
      await expect(insertRows(db.runner, 100, 100)).rejects.toThrow("disk I/O error");
    } finally {
      IDBObjectStore.prototype.put = put;
    }
    // SQLite's own cache may still show the failed rows on this connection; what is stored is
    // the last committed state, and writing goes on from it.
    await db.close();
    const reopened = await open();
    await expect(reopened.count()).resolves.toBe(100);
    await insertRows(reopened.runner, 100, 10);
    await reopened.close();

    const again = await open();
    await expect(again.count()).resolves.toBe(110);
    await expect(again.check()).resolves.toBe("ok");
    await again.close();
  });

  it("keeps a database that shrank", async () => {
    freshName();
    const db = await open();
    await db.runner.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT)");
    await insertRows(db.runner, 0, 2_000);
    await db.runner.exec("DELETE FROM t WHERE id >= 20");
    await db.runner.exec("VACUUM");
    const [{ page_count: pages } = {}] = await db.runner.queryAll("PRAGMA page_count");
    await db.close();

    const again = await open();
    await expect(again.count()).resolves.toBe(20);
    await expect(again.check()).resolves.toBe("ok");
    await expect(again.runner.queryAll("PRAGMA page_count")).resolves.toEqual([
      { page_count: pages },
    ]);
    await insertRows(again.runner, 20, 500);
    await again.close();

    const third = await open();
    await expect(third.count()).resolves.toBe(520);
    await expect(third.check()).resolves.toBe("ok");
    await third.close();
  });

  it("removes the blocks of a write that a crash left unfinished", async () => {
    freshName();
    const first = await open();
    await first.runner.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT)");
    await insertRows(first.runner, 0, 100);
    await first.close();
    // What a crash in the middle of a write-through commit leaves (the layout's earlier writer
    // did that): metadata marked pending and a newer version of the first page.
    const raw = await rawStore();
    await new Promise<void>((resolve, reject) => {
      const tx = raw.transaction(["blocks", "metadata"], "readwrite");
      const metadata = tx.objectStore("metadata");
      const read = metadata.get("/company.db");
      read.onsuccess = () => {
        const current = read.result as { version: number };
        metadata.put({ ...current, pendingVersion: current.version - 1 });
        tx.objectStore("blocks").put({
          path: "/company.db",
          offset: 0,
          version: current.version - 1,
          data: new Uint8Array(4096).fill(9),
        });
      };
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error ?? new Error("write failed"));
    });
    raw.close();

    const current = await open();
    await expect(current.count()).resolves.toBe(100);
    await expect(current.check()).resolves.toBe("ok");
    await current.close();
  });
});
