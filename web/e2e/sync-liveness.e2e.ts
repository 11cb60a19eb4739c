import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { TIMED_OUT_MESSAGE } from "@sync/time-limit";
import { FaultProxy } from "../checker/fault-proxy";
import { openSyncClient } from "./sync-client";
import { SyncService, syncStores, type Session } from "./sync-service";

// Each device keeps its company database in an in-memory page store instead of IndexedDB.
vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

/*
 * A device whose push or pull is swallowed by a connection that never answers: the engine gives
 * the request up after its time limit instead of holding every later cycle, and the next cycle
 * brings the change to the service once (a hung push was stored all the same) and its copy back.
 */
describe.each(syncStores())("a sync request that never answers, on %s", (store) => {
  let service: SyncService;
  let proxy: FaultProxy;
  let owner: Session;

  beforeAll(async () => {
    service = new SyncService(store);
    await service.start();
    proxy = new FaultProxy(
      () => service.baseUrl,
      () => undefined,
    );
    await proxy.listen();
    owner = await service.signIn("0240001999", "Abena Hardware");
  });
  afterAll(async () => {
    await proxy.close();
    await service.dispose();
  });

  it.each(["/sync/push", "/sync/pull"] as const)(
    "gives up a hung %s call and syncs in the next cycle",
    async (path) => {
      const device = await openSyncClient(
        String(owner.companyId),
        path === "/sync/push" ? "hang-push" : "hang-pull",
        service.syncApi(owner, () => proxy.baseUrl),
        undefined,
        5_000,
      );
      try {
        const id = `p-hung-${path.length}`;
        await device.parties.create({ id, name: "Kwesi Adjei", type: "Customer" });
        proxy.arm({ kind: "hang-answer", path, ms: 0 });
        await device.engine.runCycle();
        expect(proxy.struck.get("hang-answer")).toBeGreaterThan(0);
        expect(device.status()).toMatchObject({
          syncStatus: "error",
          syncError: TIMED_OUT_MESSAGE,
        });
        expect(device.online).toBe(true);

        await device.sync();
        expect(device.status().pendingChanges).toBe(0);
        const listed = await service.call("GET", "/parties?search=Kwesi", undefined, owner);
        expect((listed.data as { id: string }[]).filter((p) => p.id === id)).toHaveLength(1);
        const row = await device.db.queryOne<{ _sync_version: number }>(
          "SELECT _sync_version FROM parties WHERE id = ?",
          [id],
        );
        expect(row?._sync_version).toBeGreaterThan(0);
      } finally {
        device.engine.stopPeriodic();
        await device.close();
      }
    },
  );
});
