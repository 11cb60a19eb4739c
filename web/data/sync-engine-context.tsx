import { createContext, useContext } from "react";

/** What screens' data helpers need of the sync engine. */
export interface SyncEngineHandle {
  scheduleCycle(): void;
  refreshPendingCount(): Promise<void>;
  onSyncComplete(listener: () => void): () => void;
  /** Pushes these records' pending changes before the service is asked to act on them. */
  pushRecords(entityIds: readonly string[]): Promise<void>;
}

const idle: SyncEngineHandle = {
  scheduleCycle: () => undefined,
  refreshPendingCount: async () => undefined,
  onSyncComplete: () => () => undefined,
  pushRecords: async () => undefined,
};

export const SyncEngineContext = createContext<SyncEngineHandle>(idle);

export function useSyncEngine(): SyncEngineHandle {
  return useContext(SyncEngineContext);
}
