// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, execSQL, initDatabase, queryAll, queryOne } from "@db/database";
import { createStatementChain } from "@db/statement-chain";
import { resetMemoryStores } from "@db/testing/memory-engine";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

describe("createStatementChain", () => {
  it("starts each task only after the previous one settled, failed or not", async () => {
    const enqueue = createStatementChain();
    const events: string[] = [];
    const slow = (name: string, fail: boolean) => async () => {
      events.push(`start ${name}`);
      await new Promise((resolve) => setTimeout(resolve, 5));
      events.push(`end ${name}`);
      if (fail) throw new Error(`${name} failed`);
      return name;
    };
    const results = await Promise.allSettled([
      enqueue(slow("a", false)),
      enqueue(slow("b", true)),
      enqueue(slow("c", false)),
    ]);
    expect(events).toEqual(["start a", "end a", "start b", "end b", "start c", "end c"]);
    expect(results.map((r) => r.status)).toEqual(["fulfilled", "rejected", "fulfilled"]);
  });
});

describe("the module's statement chain", () => {
  beforeEach(async () => {
    resetMemoryStores();
    await initDatabase("company-a");
    await execSQL("CREATE TABLE log (n INTEGER NOT NULL)");
  });
  afterEach(async () => {
    await closeDatabase();
  });

  it("reports a failure to its own caller only; the next statement still runs", async () => {
    const failing = execSQL("INSERT INTO log VALUES (NULL)");
    const next = execSQL("INSERT INTO log VALUES (1)");
    const read = queryOne("SELECT count(*) AS n FROM log");
    await expect(failing).rejects.toThrow("NOT NULL constraint failed: log.n");
    await expect(next).resolves.toBeUndefined();
    await expect(read).resolves.toEqual({ n: 1 });
  });

  it("runs calls in the order they were made", async () => {
    const calls = Array.from({ length: 20 }, (_, n) => execSQL("INSERT INTO log VALUES (?)", [n]));
    await Promise.all(calls);
    const rows = await queryAll("SELECT n FROM log ORDER BY rowid");
    expect(rows.map((row) => row["n"])).toEqual(Array.from({ length: 20 }, (_, n) => n));
  });

  it("runs statements queued before closeDatabase on that database before it closes", async () => {
    await execSQL("CREATE TABLE kept (x)");
    const queued = execSQL("INSERT INTO kept VALUES ('queued before close')");
    const closing = closeDatabase();
    await expect(queued).resolves.toBeUndefined();
    await closing;
    await initDatabase("company-a");
    await expect(queryAll("SELECT x FROM kept")).resolves.toEqual([{ x: "queued before close" }]);
  });
});
