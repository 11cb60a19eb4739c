// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, execSQL, getDb, initDatabase, queryAll, queryOne } from "@db/database";
import { connectionCounts, resetMemoryStores, writeRawFile } from "@db/testing/memory-engine";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

const NOT_INITIALIZED = "Database not initialized. Call initDatabase first.";

beforeEach(() => {
  resetMemoryStores();
});
afterEach(async () => {
  await closeDatabase();
});

describe("before any open", () => {
  it.each([
    ["getDb", async () => getDb()],
    ["execSQL", () => execSQL("SELECT 1")],
    ["queryAll", () => queryAll("SELECT 1")],
    ["queryOne", () => queryOne("SELECT 1")],
  ])("%s fails with the not-initialized message", async (_name, call) => {
    await expect(call()).rejects.toThrow(NOT_INITIALIZED);
  });
});

describe("initDatabase", () => {
  it("opens the company's file and runs the two pragmas", async () => {
    const handle = await initDatabase("company-a");
    expect(handle.companyId).toBe("company-a");
    expect(getDb()).toBe(handle);
    await expect(queryOne("PRAGMA foreign_keys")).resolves.toEqual({ foreign_keys: 1 });
    const files = await queryAll("PRAGMA database_list");
    expect(files[0]?.["file"]).toContain("lumeno_company-a.db");
  });

  it("returns the open database when asked again for the same company", async () => {
    const first = await initDatabase("company-a");
    await expect(initDatabase("company-a")).resolves.toBe(first);
    expect(connectionCounts().opened).toBe(1);
  });

  it("opens once for simultaneous calls and hands everyone the same handle", async () => {
    const [a, b, c] = await Promise.all([
      initDatabase("company-a"),
      initDatabase("company-a"),
      initDatabase("company-a"),
    ]);
    expect(b).toBe(a);
    expect(c).toBe(a);
    expect(connectionCounts()).toEqual({ opened: 1, open: 1 });
  });

  it("closes A before opening B; getDb then returns B", async () => {
    await initDatabase("company-a");
    await execSQL("CREATE TABLE only_in_a (x)");
    const b = await initDatabase("company-b");
    expect(getDb()).toBe(b);
    expect(connectionCounts()).toEqual({ opened: 2, open: 1 });
    await expect(
      queryAll("SELECT name FROM sqlite_master WHERE name = 'only_in_a'"),
    ).resolves.toEqual([]);
  });

  it("keeps each company's data in its own store across close and reopen", async () => {
    await initDatabase("company-a");
    await execSQL("CREATE TABLE t (x)");
    await execSQL("INSERT INTO t VALUES (?)", ["from a"]);
    await closeDatabase();
    await initDatabase("company-a");
    await expect(queryAll("SELECT x FROM t")).resolves.toEqual([{ x: "from a" }]);
  });

  it.each(["", "../escape", "a/b", "a.b", "a b", "é", "x".repeat(65)])(
    "refuses the unsafe company id %j before touching storage",
    async (companyId) => {
      await expect(initDatabase(companyId)).rejects.toThrow(
        "Failed to initialize local database: the company id is not a safe storage name",
      );
      expect(connectionCounts().opened).toBe(0);
    },
  );

  it("remembers a failed open: later calls get the same failure without a new attempt", async () => {
    await writeRawFile(
      { storageName: "lumeno-broken", fileName: "lumeno_broken.db" },
      new TextEncoder().encode("this is not an SQLite file".repeat(200)),
    );
    const first = initDatabase("broken");
    await expect(first).rejects.toThrow(
      "Failed to open the local database lumeno_broken.db: file is not a database",
    );
    expect(initDatabase("broken")).toBe(first);
    expect(connectionCounts()).toEqual({ opened: 1, open: 0 });
    expect(() => getDb()).toThrow(NOT_INITIALIZED);
  });
});

describe("execSQL, queryAll and queryOne", () => {
  beforeEach(async () => {
    await initDatabase("company-a");
    await execSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, price REAL, flag INTEGER)");
  });

  it("runs a script of several statements when there are no parameters", async () => {
    await execSQL("INSERT INTO t (name) VALUES ('a'); INSERT INTO t (name) VALUES ('b')");
    await expect(queryAll("SELECT name FROM t ORDER BY id")).resolves.toEqual([
      { name: "a" },
      { name: "b" },
    ]);
  });

  it("binds the same parameters to every statement of the text", async () => {
    await execSQL(
      "INSERT INTO t (name, price) VALUES (?, ?); INSERT INTO t (name, price) VALUES (?, ?)",
      ["same", 1.5],
    );
    await expect(queryAll("SELECT name, price FROM t")).resolves.toEqual([
      { name: "same", price: 1.5 },
      { name: "same", price: 1.5 },
    ]);
  });

  it("returns INTEGER, REAL, TEXT and null values and binds booleans as 0 and 1", async () => {
    await execSQL("INSERT INTO t (name, price, flag) VALUES (?, ?, ?)", [null, 2.25, true]);
    await expect(queryOne("SELECT id, name, price, flag FROM t")).resolves.toEqual({
      id: 1,
      name: null,
      price: 2.25,
      flag: 1,
    });
  });

  it("returns the records of every statement in order", async () => {
    await expect(queryAll("SELECT 1 AS a; SELECT 2 AS b")).resolves.toEqual([{ a: 1 }, { b: 2 }]);
  });

  it("gives none from queryOne and an empty list from queryAll on an empty result", async () => {
    await expect(queryOne("SELECT * FROM t")).resolves.toBeUndefined();
    await expect(queryAll("SELECT * FROM t")).resolves.toEqual([]);
  });

  it("passes SQLite's error message through unchanged", async () => {
    await expect(execSQL("INSERT INTO missing VALUES (1)")).rejects.toThrow(
      "no such table: missing",
    );
  });
});
