import { vi } from "vitest";
import type { SyncApi } from "@sync/sync-types";

/*
 * One device of the sync flows: the client's own database module, migrations, repositories and
 * sync engine, loaded afresh for each device so that every device has its own open database (the
 * module keeps one). The test file mocks the IndexedDB engine with the in-memory one, whose page
 * stores are shared by name within the process, so each device stores its copy of the company
 * under a name of its own (as two machines would each have their own IndexedDB).
 */
export async function openSyncClient(
  companyId: string,
  deviceName: string,
  api: SyncApi,
  /** Runs in the device's fresh modules before its database opens (to restore stored pages). */
  beforeOpen?: (storageName: string) => Promise<void>,
  /** The engine's time limit on each request, when not the client's own. */
  requestTimeLimitMs?: number,
) {
  vi.resetModules();
  await beforeOpen?.(`${companyId}-${deviceName}`);
  const database = await import("@db/database");
  const { runMigrations } = await import("@db/migrations/run-migrations");
  const repositories = await import("@data/repositories/repositories");
  const { localDatabase, openCompanyId, openDatabase } = await import("@db/local-database");
  const { SyncEngine } = await import("@sync/sync-engine");
  const { useSyncStatusStore } = await import("@sync/sync-status-store");
  const { TableColumns } = await import("@db/table-columns");

  await database.initDatabase(`${companyId}-${deviceName}`);
  await runMigrations();

  let online = true;
  const listeners = new Set<(online: boolean) => void>();
  const logs: string[] = [];
  const engine = new SyncEngine({
    database: openDatabase,
    companyId: openCompanyId,
    api,
    online: {
      isOnline: () => online,
      markOffline: () => {
        online = false;
        for (const listener of listeners) listener(false);
      },
      subscribe: (listener) => {
        listeners.add(listener);
        return () => listeners.delete(listener);
      },
    },
    status: () => useSyncStatusStore.getState(),
    log: (message) => logs.push(message),
    requestTimeLimitMs,
  });
  const context = { db: () => localDatabase, columns: new TableColumns() };

  return {
    engine,
    logs,
    db: localDatabase,
    status: () => useSyncStatusStore.getState(),
    parties: new repositories.PartyRepository(context),
    items: new repositories.ItemRepository(context),
    invoices: new repositories.InvoiceRepository(context),
    payments: new repositories.PaymentRepository(context),
    accounts: new repositories.AccountRepository(context),
    get online() {
      return online;
    },
    set online(value: boolean) {
      online = value;
    },
    /** Runs one regular cycle and fails when it ended in an error. */
    async sync(): Promise<void> {
      await engine.runCycle();
      const state = useSyncStatusStore.getState();
      if (state.syncStatus === "error") throw new Error(`sync failed: ${String(state.syncError)}`);
    },
    async cursor(): Promise<number> {
      const row = await localDatabase.queryOne<{ value: string }>(
        "SELECT value FROM _sync_meta WHERE key = 'last_sync_version'",
      );
      return Number(row?.value ?? 0);
    },
    close: () => database.closeDatabase(),
  };
}

export type SyncClient = Awaited<ReturnType<typeof openSyncClient>>;
