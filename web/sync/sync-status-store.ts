import { create } from "zustand";
import type { DownloadProgress } from "@sync/download-progress";

export type SyncStatus = "idle" | "syncing" | "error";

interface SyncStatusState {
  syncStatus: SyncStatus;
  lastSyncAt: Date | null;
  pendingChanges: number;
  /** Changes the service refused, kept for the user to retry or discard. */
  refusedChanges: number;
  syncError: string | null;
  isInitialSyncDone: boolean;
  /** Automatic sync stopped after too many failed cycles in a row, until the user restarts it. */
  syncStopped: boolean;
  /** The first download's progress while it runs, else null. */
  downloadProgress: DownloadProgress | null;
  setSyncing: () => void;
  setSynced: () => void;
  setSyncError: (message: string) => void;
  setPendingChanges: (count: number) => void;
  setRefusedChanges: (count: number) => void;
  setInitialSyncDone: () => void;
  setSyncStopped: (stopped: boolean) => void;
  setDownloadProgress: (progress: DownloadProgress | null) => void;
  /** A different company database was opened: its first synchronisation has not run yet. */
  resetInitialSync: () => void;
}

/** What the sidebar indicator, the offline banner and the start-up data gate show. */
export const useSyncStatusStore = create<SyncStatusState>()((set) => ({
  syncStatus: "idle",
  lastSyncAt: null,
  pendingChanges: 0,
  refusedChanges: 0,
  syncError: null,
  isInitialSyncDone: false,
  syncStopped: false,
  downloadProgress: null,
  setSyncing: () => set({ syncStatus: "syncing", syncError: null }),
  setSynced: () => set({ syncStatus: "idle", lastSyncAt: new Date(), syncError: null }),
  setSyncError: (message) => set({ syncStatus: "error", syncError: message }),
  setPendingChanges: (count) => set({ pendingChanges: count }),
  setRefusedChanges: (count) => set({ refusedChanges: count }),
  setInitialSyncDone: () => set({ isInitialSyncDone: true, downloadProgress: null }),
  setSyncStopped: (stopped) => set({ syncStopped: stopped }),
  setDownloadProgress: (downloadProgress) => set({ downloadProgress }),
  resetInitialSync: () =>
    set({ isInitialSyncDone: false, syncError: null, syncStatus: "idle", downloadProgress: null }),
}));
