// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, initDatabase } from "@db/database";
import { runMigrations } from "@db/migrations/run-migrations";
import { ItemRepository, PartyRepository } from "@data/repositories/repositories";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { localDatabase, openCompanyId, openDatabase } from "@db/local-database";
import { FAILURE_LIMIT, SyncEngine } from "@sync/sync-engine";
import { useSyncStatusStore } from "@sync/sync-status-store";
import type { Envelope, SyncApi } from "@sync/sync-types";
import { TableColumns } from "@db/table-columns";
import { ScriptedService } from "@sync/testing/scripted-service";
import { TIMED_OUT_MESSAGE } from "@sync/time-limit";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

/*
 * The engine keeps going by itself: a request that never answers is given up, a failed cycle is
 * retried after a growing wait, a stopped engine says so until restarted, and changes left
 * pending by a restart, or waiting when the service is asked to act on their record, are pushed
 * without waiting for the periodic cycle.
 */
let service: ScriptedService;
let online: boolean;
let engine: SyncEngine;
const context = { db: () => localDatabase, columns: new TableColumns() };
const parties = new PartyRepository(context);
const items = new ItemRepository(context);
const status = () => useSyncStatusStore.getState();

function makeEngine(api: SyncApi = service, requestTimeLimitMs?: number): SyncEngine {
  return new SyncEngine({
    database: openDatabase,
    companyId: openCompanyId,
    api,
    online: {
      isOnline: () => online,
      markOffline: () => (online = false),
      subscribe: () => () => {},
    },
    status,
    log: () => {},
    requestTimeLimitMs,
    // The shortest wait of each step, so that the schedule can be followed exactly.
    random: () => 0,
  });
}

beforeEach(async () => {
  resetMemoryStores();
  await initDatabase("c1");
  await runMigrations();
  service = new ScriptedService();
  online = true;
  useSyncStatusStore.setState({
    syncStatus: "idle",
    isInitialSyncDone: false,
    pendingChanges: 0,
    refusedChanges: 0,
    syncError: null,
    syncStopped: false,
  });
  engine = makeEngine();
});

afterEach(async () => {
  engine.stopPeriodic();
  vi.useRealTimers();
  await closeDatabase();
});

const party = (id: string) => ({ id, name: `Party ${id}`, type: "Customer" });
const item = (id: string) => ({ id, name: `Item ${id}`, type: "Product", sale_price_pesewas: 500 });

/** An answer that never comes, until its request is aborted. */
function hangingApi(inner: SyncApi, hangs: { path: string; signals: AbortSignal[] }): SyncApi {
  return {
    get: (path, signal) => inner.get(path, signal),
    postQuiet: (path, body, signal) => {
      if (path !== hangs.path || !signal) return inner.postQuiet(path, body, signal);
      hangs.signals.push(signal);
      hangs.path = "";
      return new Promise<Envelope>((_, reject) =>
        signal.addEventListener("abort", () => reject(new DOMException("aborted", "AbortError"))),
      );
    },
  };
}

describe("a request that never answers", () => {
  it("is given up after the time limit, failing its cycle; the next cycle runs", async () => {
    const hangs = { path: "/sync/push", signals: [] as AbortSignal[] };
    engine = makeEngine(hangingApi(service, hangs), 50);
    await parties.create(party("p1"));
    await engine.runCycle();
    expect(status()).toMatchObject({ syncStatus: "error", syncError: TIMED_OUT_MESSAGE });
    expect(hangs.signals[0]?.aborted).toBe(true);
    // A time-out is no proof of being offline: the health check decides that.
    expect(online).toBe(true);
    await engine.runCycle();
    expect(service.pushes.map((batch) => batch.map((c) => c.entityId))).toEqual([["p1"]]);
    expect(status()).toMatchObject({ syncStatus: "idle", pendingChanges: 0 });
  });
});

describe("retries after failures", () => {
  /** Whether the retry timer starts a cycle exactly `ms` from now (and lets it run). */
  async function retriesAfter(ms: number): Promise<boolean> {
    const run = vi.spyOn(engine, "runCycle");
    await vi.advanceTimersByTimeAsync(ms - 1);
    const early = run.mock.calls.length;
    await vi.advanceTimersByTimeAsync(1);
    const started = run.mock.calls.length;
    run.mockRestore();
    return early === 0 && started === 1;
  }

  it("waits twice as long after each failure in a row, from the start again after a success", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
    engine.startPeriodic();
    service.failNext = new Error("boom");
    await engine.runCycle();
    service.failNext = new Error("boom");
    expect(await retriesAfter(2_500)).toBe(true); // fails again
    service.failNext = new Error("boom");
    expect(await retriesAfter(5_000)).toBe(true); // fails again
    expect(await retriesAfter(10_000)).toBe(true); // succeeds
    expect(status().syncStatus).toBe("idle");
    service.failNext = new Error("boom");
    await engine.runCycle();
    expect(await retriesAfter(2_500)).toBe(true);
  });

  it("stops after ten failures in a row and says so until Try again restarts it", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
    engine.startPeriodic();
    for (let i = 0; i < FAILURE_LIMIT; i += 1) {
      service.failNext = new Error("Service unavailable");
      await engine.runCycle();
    }
    expect(status()).toMatchObject({ syncStopped: true, syncError: "Service unavailable" });
    expect(engine.isPeriodicRunning).toBe(false);
    const run = vi.spyOn(engine, "runCycle");
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(run).not.toHaveBeenCalled();
    run.mockRestore();
    await parties.create(party("p1"));
    await engine.restart();
    expect(status()).toMatchObject({ syncStopped: false, syncStatus: "idle", pendingChanges: 0 });
    expect(engine.isPeriodicRunning).toBe(true);
    expect(engine.consecutiveFailures).toBe(0);
  });

  it("starts automatic sync again when any later cycle succeeds", async () => {
    engine.startPeriodic();
    for (let i = 0; i < FAILURE_LIMIT; i += 1) {
      service.failNext = new Error("boom");
      await engine.runCycle();
    }
    expect(status().syncStopped).toBe(true);
    await engine.runCycle(); // "Sync Now", or the cycle after a local change
    expect(status().syncStopped).toBe(false);
    expect(engine.isPeriodicRunning).toBe(true);
  });
});

describe("changes left pending by a restart", () => {
  it.each([
    ["never pulled anything (a new company)", false],
    ["pulled before", true],
  ])("are pushed at start-up on a database that %s", async (_, pulledBefore) => {
    if (pulledBefore) {
      service.append({
        entityType: "party",
        entityId: "p0",
        operation: "create",
        payload: { id: "p0", name: "A", type: "Customer", createdAt: "t", updatedAt: "t" },
      });
      await engine.runCycle();
    }
    await items.create(item("i1"));
    // The app restarts: a new engine on the stored database.
    engine.stopPeriodic();
    useSyncStatusStore.setState({ isInitialSyncDone: false });
    engine = makeEngine();
    await engine.initialSync();
    await vi.waitFor(() => expect(status().pendingChanges).toBe(0));
    expect(service.records.get("i1")?.payload).toMatchObject({ name: "Item i1" });
  });

  it("starts no second cycle after a first download when nothing is pending", async () => {
    await engine.initialSync();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(service.pulls).toEqual([0]);
  });
});

describe("pushing a record's changes before the service acts on it", () => {
  it("pushes the record's pending changes, joining a cycle already under way", async () => {
    await items.create(item("i1"));
    await items.update("i1", { name: "Renamed" });
    const underway = engine.runCycle();
    await engine.pushRecords(["i1"]);
    await underway;
    expect(service.records.get("i1")?.payload).toMatchObject({ name: "Renamed" });
    expect(service.pushes).toHaveLength(2);
  });

  it("asks nothing of the service when the record has nothing pending", async () => {
    await parties.create(party("p1"));
    await engine.pushRecords(["i9"]);
    await engine.pushRecords([]);
    expect(service.pushes).toHaveLength(0);
    expect(service.pulls).toHaveLength(0);
  });

  it("tries while the online flag still says offline, as the service call after it will", async () => {
    await items.create(item("i1"));
    online = false;
    await engine.pushRecords(["i1"]);
    expect(service.records.has("i1")).toBe(true);
  });

  it.each([
    ["the service is out of reach", new TypeError("Failed to fetch"), "Failed to fetch"],
    ["the push is refused whole", new Error("Push failed"), "Push failed"],
  ])("fails with the cycle's message when %s", async (_, failure, message) => {
    await items.create(item("i1"));
    service.failNext = failure;
    await expect(engine.pushRecords(["i1"])).rejects.toThrow(message);
  });
});
