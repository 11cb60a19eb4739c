import { vi } from "vitest";
import type * as MemoryEngineModule from "@db/testing/memory-engine";
import type * as LocalDocumentWrite from "@documents/editor/local-document-write";
import type * as PaymentLedger from "@documents/payments/payment-ledger";
import type { SyncApi } from "@sync/sync-types";
import type { PermissionKey } from "@team/permission-keys";
import { openSyncClient, type SyncClient } from "../e2e/sync-client";

/*
 * One device of the checker: the client's own modules (database, engine, repositories, the
 * document save path and the payment ledger) loaded afresh, on a database of its own. Closing it
 * keeps the bytes its page store held, and reopening loads a new copy of the modules on those
 * bytes, as a restarted app finds its IndexedDB.
 *
 * Each copy gets an in-memory page-store engine of its own (its own WebAssembly instance): the
 * devices run at the same time, and one Asyncify instance must never run two statements at once.
 * A hoisted `vi.mock` would hand every copy the same instance, hence `vi.doMock` per copy.
 */
type MemoryEngine = typeof MemoryEngineModule;

/** Short, so that a request the proxy holds for ever costs the run seconds, not a minute. */
const REQUEST_TIME_LIMIT_MS = 5_000;

/** Who uses a device: the user's service calls, id, and the rights the device last heard of. */
export interface DeviceUser {
  readonly name: string;
  api: SyncApi;
  userId: string;
  /** What the device's screens allow; a role changed elsewhere reaches it only when it asks. */
  known: ReadonlySet<PermissionKey>;
}

export interface Device extends DeviceUser {
  client: SyncClient;
  documents: typeof LocalDocumentWrite;
  ledger: typeof PaymentLedger;
  /** Cycles started and not awaited. */
  inflight: Set<Promise<void>>;
  /** The page-store engine of this copy of the modules (the in-memory one under test). */
  engine: MemoryEngine;
  storage: { storageName: string; fileName: string };
}

/** The database file and its write-ahead log, as the page store holds them. */
type StoredFiles = { suffix: string; bytes: Uint8Array }[];
const FILE_SUFFIXES = ["", "-wal"];

export async function openDevice(
  companyId: string,
  user: DeviceUser,
  restore?: StoredFiles,
): Promise<Device> {
  let storage = { storageName: "", fileName: "" };
  const client = await openSyncClient(
    companyId,
    user.name,
    user.api,
    async (databaseName) => {
      vi.doMock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));
      const { storageNamesFor } = await import("@db/company-id");
      storage = storageNamesFor(databaseName);
      if (restore) {
        const engine = (await import("@db/engine/idb-engine")) as unknown as MemoryEngine;
        for (const { suffix, bytes } of restore)
          await engine.writeRawFile({ ...storage, fileName: storage.fileName + suffix }, bytes);
      }
    },
    REQUEST_TIME_LIMIT_MS,
  );
  // Imported before the next device resets the modules: these share this device's database.
  return {
    name: user.name,
    api: user.api,
    userId: user.userId,
    known: user.known,
    client,
    documents: await import("@documents/editor/local-document-write"),
    ledger: await import("@documents/payments/payment-ledger"),
    inflight: new Set(),
    engine: (await import("@db/engine/idb-engine")) as unknown as MemoryEngine,
    storage,
  };
}

/** Starts a cycle without waiting for it; `settle` waits for all such cycles. */
export function startCycle(device: Device): void {
  const cycle = device.client.engine.runCycle().finally(() => device.inflight.delete(cycle));
  device.inflight.add(cycle);
}

export async function settle(device: Device): Promise<void> {
  await Promise.all([...device.inflight]);
}

/**
 * Closes the device's database while whatever it was doing goes on, lets that fail, and opens
 * a new copy of the client on what the page store kept.
 */
export async function closeAndReopen(device: Device, companyId: string) {
  device.client.engine.stopPeriodic();
  await device.client.close();
  await settle(device);
  device.client.engine.stopPeriodic();
  const files: StoredFiles = [];
  for (const suffix of FILE_SUFFIXES) {
    const fileName = device.storage.fileName + suffix;
    const bytes = await device.engine.readRawFile({ ...device.storage, fileName });
    if (bytes) files.push({ suffix, bytes });
  }
  if (files.length === 0) throw new Error(`${device.name}: its page store kept nothing`);
  const reopened = await openDevice(companyId, device, files);
  // A database that has pulled before: the screens open at once and a cycle runs behind them.
  await reopened.client.engine.initialSync();
  reopened.client.engine.stopPeriodic();
  return reopened;
}
