import type { ReactNode } from "react";
import type { DownloadProgress } from "@sync/download-progress";
import { useSyncStatusStore } from "@sync/sync-status-store";
import { Button } from "@ui/button";
import { Progress } from "@ui/progress";
import { Spinner } from "@ui/spinner";

/** Holds the frame until the company's data has been downloaded (or the user goes on without). */
export function StartupDataGate({ children }: { children: ReactNode }) {
  const { isInitialSyncDone, syncStatus, downloadProgress, setInitialSyncDone } =
    useSyncStatusStore();
  if (isInitialSyncDone) return children;
  const downloading = syncStatus === "syncing" && downloadProgress !== null;
  const detail =
    syncStatus === "syncing"
      ? "Downloading data from server..."
      : syncStatus === "error"
        ? "Having trouble connecting. You can start using the app with local data."
        : "Preparing local storage...";
  return (
    <div className="flex min-h-screen flex-col items-center justify-center gap-4 text-center">
      <img src="/logos/icon/icon-primary.png" alt="Lumeno" className="size-16" />
      {!downloading && <Spinner />}
      <p className="text-lg font-medium">Setting up your data...</p>
      <p className="text-sm text-muted-foreground">{detail}</p>
      {downloading && <DownloadBar progress={downloadProgress} />}
      {syncStatus === "error" && (
        <Button variant="outline" onClick={setInitialSyncDone}>
          Continue without sync
        </Button>
      )}
    </div>
  );
}

function DownloadBar({ progress }: { progress: DownloadProgress }) {
  const { received, percent } = progress;
  return (
    <div className="flex w-72 flex-col gap-2">
      <Progress value={percent} aria-label="Download progress" />
      <div className="flex justify-between text-sm tabular-nums text-muted-foreground">
        <span>{`${received.toLocaleString("en")} ${received === 1 ? "record" : "records"} received`}</span>
        <span>{`${String(percent)}%`}</span>
      </div>
    </div>
  );
}
