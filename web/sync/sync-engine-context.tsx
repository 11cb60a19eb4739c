import { createContext, useContext } from "react";

/** What screens' data helpers need of the sync engine. */
export interface SyncEngineHandle {
  scheduleCycle(): void;
  refreshPendingCount(): Promise<void>;
  onSyncComplete(listener: () => void): () => void;
}

const idle: SyncEngineHandle = {
  scheduleCycle: () => undefined,
  refreshPendingCount: async () => undefined,
  onSyncComplete: () => () => undefined,
};

export const SyncEngineContext = createContext<SyncEngineHandle>(idle);

export function useSyncEngine(): SyncEngineHandle {
  return useContext(SyncEngineContext);
}
