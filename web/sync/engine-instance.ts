import { apiClient, onlineStatus } from "@api/session";
import { openCompanyId, openDatabase } from "@db/local-database";
import { SyncEngine } from "@sync/sync-engine";
import { useSyncStatusStore } from "@sync/sync-status-store";

/** The client's one sync engine, on whichever company database is open. */
export const syncEngine = new SyncEngine({
  database: openDatabase,
  companyId: openCompanyId,
  api: {
    postQuiet: (path, body, signal) => apiClient.postQuiet(path, body, signal),
    get: (path, signal) => apiClient.get(path, signal),
  },
  online: onlineStatus,
  status: () => useSyncStatusStore.getState(),
});
