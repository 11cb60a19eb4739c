// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, execSQL, initDatabase, queryAll } from "@db/database";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { runInTransaction } from "@db/transaction";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

// Kept prepared statements must behave exactly like freshly prepared ones.
describe("statements kept between calls", () => {
  beforeEach(async () => {
    resetMemoryStores();
    await initDatabase("company-a");
    await execSQL("CREATE TABLE t (a, b)");
  });
  afterEach(async () => {
    await closeDatabase();
  });

  it("binds only the parameters of each call; missing ones are null", async () => {
    const insert = "INSERT INTO t (a, b) VALUES (?, ?)";
    await execSQL(insert, [1, "first"]);
    await execSQL(insert, [2]);
    await expect(queryAll("SELECT a, b FROM t ORDER BY a")).resolves.toEqual([
      { a: 1, b: "first" },
      { a: 2, b: null },
    ]);
  });

  it("does not keep a read open after a statement stepped once", async () => {
    await execSQL("INSERT INTO t VALUES (1, 1), (2, 2)");
    await execSQL("SELECT a FROM t WHERE a > ?", [0]); // stepped once, one row left unread
    await runInTransaction((tx) => tx.execSQL("DELETE FROM t"));
    await expect(queryAll("SELECT count(*) AS n FROM t")).resolves.toEqual([{ n: 0 }]);
  });

  it("still works after a failed step, and lets the database close", async () => {
    await execSQL("CREATE TABLE strict_t (a NOT NULL)");
    const insert = "INSERT INTO strict_t VALUES (?)";
    await expect(execSQL(insert, [null])).rejects.toThrow("NOT NULL constraint failed");
    await expect(execSQL(insert, [1])).resolves.toBeUndefined();
    await expect(queryAll("SELECT a FROM strict_t")).resolves.toEqual([{ a: 1 }]);
    for (let n = 0; n < 80; n += 1) await queryAll(`SELECT ${n} AS n`); // more than are kept
    await expect(closeDatabase()).resolves.toBeUndefined();
  });

  it("prepares each statement of a script after the previous one ran", async () => {
    await execSQL("CREATE TABLE later (x); INSERT INTO later VALUES ('made')");
    await expect(queryAll("SELECT x FROM later")).resolves.toEqual([{ x: "made" }]);
  });
});
