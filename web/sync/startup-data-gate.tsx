import type { ReactNode } from "react";
import { useSyncStatusStore } from "@sync/sync-status-store";
import { Button } from "@ui/button";
import { Spinner } from "@ui/spinner";

/** Holds the frame until the company's data has been downloaded (or the user goes on without). */
export function StartupDataGate({ children }: { children: ReactNode }) {
  const { isInitialSyncDone, syncStatus, setInitialSyncDone } = useSyncStatusStore();
  if (isInitialSyncDone) return children;
  const detail =
    syncStatus === "syncing"
      ? "Downloading data from server..."
      : syncStatus === "error"
        ? "Having trouble connecting. You can start using the app with local data."
        : "Preparing local storage...";
  return (
    <div className="flex min-h-screen flex-col items-center justify-center gap-4 text-center">
      <img src="/logos/icon/icon-primary.png" alt="Lumeno" className="size-16" />
      <Spinner />
      <p className="text-lg font-medium">Setting up your data...</p>
      <p className="text-sm text-muted-foreground">{detail}</p>
      {syncStatus === "error" && (
        <Button variant="outline" onClick={setInitialSyncDone}>
          Continue without sync
        </Button>
      )}
    </div>
  );
}
