import { apiClient, onlineStatus } from "@api/session";
import { openCompanyId, openDatabase } from "@sync/local-database";
import { SyncEngine } from "@sync/sync-engine";
import { useSyncStatusStore } from "@sync/sync-status-store";

/** The client's one sync engine, on whichever company database is open. */
export const syncEngine = new SyncEngine({
  database: openDatabase,
  companyId: openCompanyId,
  api: {
    postQuiet: (path, body) => apiClient.postQuiet(path, body),
    get: (path) => apiClient.get(path),
  },
  online: onlineStatus,
  status: () => useSyncStatusStore.getState(),
});
