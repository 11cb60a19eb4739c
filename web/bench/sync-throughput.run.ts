import { expect, it, vi } from "vitest";
import { openSyncClient } from "../e2e/sync-client";
import { SyncService, type StoreKind } from "../e2e/sync-service";

// The device keeps its company database in the in-memory page store, as the unit tests do.
vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

/*
 * Push and pull throughput end to end: the client's sync engine and repositories in Node on one
 * side, lumeno-server on loopback on the other. Device A makes LUMENO_BENCH_CHANGES parties
 * (5,000 by default) and runs regular cycles until its queue is empty (each cycle: one push of 50,
 * then the pull of what changed); device B, empty, pulls them all in one cycle. Besides the
 * whole cycle, the rate of the push step alone is printed. Store:
 * LUMENO_BENCH_STORE=postgres uses the PostgreSQL server of LUMENO_TEST_PG_URL.
 */
it("pushes and pulls parties through the real engine and service", async () => {
  const count = Number(process.env["LUMENO_BENCH_CHANGES"] ?? 5_000);
  const store = (process.env["LUMENO_BENCH_STORE"] ?? "sqlite") as StoreKind;
  const service = new SyncService(store);
  await service.start();
  try {
    const owner = await service.signIn("0241234567", "Bench Traders");
    const companyId = String(owner.companyId);
    const api = service.syncApi(owner);
    const steps = new Map<string, number>();
    const timed =
      <A extends unknown[], R>(name: string, f: (...args: A) => Promise<R>) =>
      async (...args: A): Promise<R> => {
        const start = performance.now();
        try {
          return await f(...args);
        } finally {
          steps.set(name, (steps.get(name) ?? 0) + performance.now() - start);
        }
      };
    // Where a push cycle's time goes: each step of the cycle, and the requests within them.
    const a = await openSyncClient(companyId, "a", {
      ...api,
      postQuiet: (path, body) => timed(`request ${path}`, api.postQuiet.bind(api))(path, body),
    });
    type Step = () => Promise<void>;
    const engine = a.engine as unknown as Record<"requeueOrphans" | "push" | "pull", Step>;
    for (const step of ["requeueOrphans", "push", "pull"] as const)
      engine[step] = timed(step, engine[step].bind(engine));

    let start = performance.now();
    for (let i = 0; i < count; i += 1) {
      await a.parties.create({ id: crypto.randomUUID(), name: `Customer ${i}`, type: "Customer" });
    }
    const localSeconds = (performance.now() - start) / 1000;

    start = performance.now();
    let cycles = 0;
    while (a.status().pendingChanges > 0 || cycles === 0) {
      await a.sync();
      cycles += 1;
    }
    const pushSeconds = (performance.now() - start) / 1000;
    const pushSteps = Object.fromEntries(
      [...steps].map(([name, ms]) => [name, Math.round(ms / cycles)]),
    );
    await a.close();

    const b = await openSyncClient(companyId, "b", service.syncApi(owner));
    start = performance.now();
    await b.sync();
    const pullSeconds = (performance.now() - start) / 1000;
    expect(await b.db.queryAll("SELECT id FROM parties")).toHaveLength(count);
    await b.close();

    console.log(
      JSON.stringify({
        store,
        changes: count,
        localCreatesPerSecond: Math.round(count / localSeconds),
        pushCycles: cycles,
        pushPerSecond: Math.round(count / pushSeconds),
        // The push step alone (queue read, request, marking the batch), without the rest of the
        // cycle: what the engine and the service carry when a push has the cycle to itself.
        pushStepPerSecond: Math.round((count * 1000) / (steps.get("push") ?? Infinity)),
        pushCycleMs: Math.round((pushSeconds * 1000) / cycles),
        pushStepMsPerCycle: pushSteps,
        pullPerSecond: Math.round(count / pullSeconds),
      }),
    );
  } finally {
    await service.dispose();
  }
});
