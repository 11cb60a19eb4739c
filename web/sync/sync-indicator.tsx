import {
  AlertTriangleIcon,
  CloudIcon,
  RefreshCwIcon,
  WifiOffIcon,
  type LucideIcon,
} from "lucide-react";
import { Popover } from "radix-ui";
import { useState } from "react";
import { RefusedChangesList, type RefusedChangesSource } from "@sync/refused-changes-list";
import { useSyncStatusStore } from "@sync/sync-status-store";
import {
  changesText,
  indicatorState,
  SYNC_STOPPED_TEXT,
  type IndicatorTone,
} from "@sync/sync-texts";
import { Button } from "@ui/button";
import { cn } from "@ui/cn";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@ui/dialog";

const TONES: Record<IndicatorTone, { icon: LucideIcon; className: string }> = {
  offline: { icon: WifiOffIcon, className: "text-red-600" },
  syncing: { icon: RefreshCwIcon, className: "text-yellow-600 [&_svg]:animate-spin" },
  stopped: { icon: AlertTriangleIcon, className: "text-red-600" },
  error: { icon: AlertTriangleIcon, className: "text-orange-600" },
  pending: { icon: CloudIcon, className: "text-orange-400" },
  refused: { icon: AlertTriangleIcon, className: "text-orange-600" },
  synced: { icon: CloudIcon, className: "text-green-600" },
};

interface SyncIndicatorProps {
  online: boolean;
  onSyncNow: () => Promise<void>;
  /** Restarts automatic sync once it stopped after repeated failures. */
  onTryAgain: () => Promise<void>;
  refused: RefusedChangesSource;
}

/**
 * The sync state at the foot of the sidebar, with a panel to read the details and sync now, and
 * to review the changes the service refused.
 */
export function SyncIndicator({ online, onSyncNow, onTryAgain, refused }: SyncIndicatorProps) {
  const { syncStatus, pendingChanges, refusedChanges, lastSyncAt, syncError, syncStopped } =
    useSyncStatusStore();
  const [open, setOpen] = useState(false);
  const [reviewing, setReviewing] = useState(false);
  const { label, tone } = indicatorState({
    online,
    syncStatus,
    pendingChanges,
    refusedChanges,
    stopped: syncStopped,
  });
  const { icon: Icon, className } = TONES[tone];
  const syncing = syncStatus === "syncing";
  return (
    <>
      <Popover.Root open={open} onOpenChange={setOpen}>
        <Popover.Trigger asChild>
          <button
            type="button"
            className={cn(
              "flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-sm hover:bg-muted",
              className,
            )}
          >
            <Icon className="size-4" />
            <span>{label}</span>
          </button>
        </Popover.Trigger>
        <Popover.Portal>
          <Popover.Content
            side="top"
            align="start"
            className="z-50 w-64 space-y-2 rounded-md border border-border bg-background p-4 text-sm shadow-md"
          >
            <h4 className="font-semibold">Sync Status</h4>
            <p>{online ? "Online" : "Offline"}</p>
            {lastSyncAt && <p>Last synced: {lastSyncAt.toLocaleTimeString()}</p>}
            {pendingChanges > 0 && <p>{changesText(pendingChanges)} pending</p>}
            {refusedChanges > 0 && (
              <div className="flex items-center justify-between gap-2">
                <p>{changesText(refusedChanges)} refused</p>
                <Button
                  size="sm"
                  variant="outline"
                  onClick={() => {
                    setOpen(false);
                    setReviewing(true);
                  }}
                >
                  Review
                </Button>
              </div>
            )}
            {syncError && <p className="text-destructive">{syncError}</p>}
            {syncStopped && <p>{SYNC_STOPPED_TEXT}</p>}
            {syncStopped ? (
              // Offline too: automatic sync is on again, and runs once the service answers.
              <Button
                size="sm"
                className="w-full"
                disabled={syncing}
                onClick={() => {
                  setOpen(false);
                  void onTryAgain();
                }}
              >
                Try again
              </Button>
            ) : (
              <Button
                size="sm"
                className="w-full"
                disabled={!online || syncing}
                onClick={() => {
                  setOpen(false);
                  void onSyncNow();
                }}
              >
                {syncing ? "Syncing..." : "Sync Now"}
              </Button>
            )}
          </Popover.Content>
        </Popover.Portal>
      </Popover.Root>
      <Dialog open={reviewing} onOpenChange={setReviewing}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>Refused changes</DialogTitle>
          </DialogHeader>
          <RefusedChangesList source={refused} />
          <DialogFooter>
            <Button variant="outline" onClick={() => setReviewing(false)}>
              Close
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </>
  );
}
