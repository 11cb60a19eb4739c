import {
  AlertTriangleIcon,
  CloudIcon,
  RefreshCwIcon,
  WifiOffIcon,
  type LucideIcon,
} from "lucide-react";
import { Popover } from "radix-ui";
import { useState } from "react";
import { useSyncStatusStore } from "@sync/sync-status-store";
import { changesText, indicatorState, type IndicatorTone } from "@sync/sync-texts";
import { Button } from "@ui/button";
import { cn } from "@ui/cn";

const TONES: Record<IndicatorTone, { icon: LucideIcon; className: string }> = {
  offline: { icon: WifiOffIcon, className: "text-red-600" },
  syncing: { icon: RefreshCwIcon, className: "text-yellow-600 [&_svg]:animate-spin" },
  error: { icon: AlertTriangleIcon, className: "text-orange-600" },
  pending: { icon: CloudIcon, className: "text-orange-400" },
  synced: { icon: CloudIcon, className: "text-green-600" },
};

interface SyncIndicatorProps {
  online: boolean;
  onSyncNow: () => Promise<void>;
}

/** The sync state at the foot of the sidebar, with a panel to read the details and sync now. */
export function SyncIndicator({ online, onSyncNow }: SyncIndicatorProps) {
  const { syncStatus, pendingChanges, lastSyncAt, syncError } = useSyncStatusStore();
  const [open, setOpen] = useState(false);
  const { label, tone } = indicatorState({ online, syncStatus, pendingChanges });
  const { icon: Icon, className } = TONES[tone];
  const syncing = syncStatus === "syncing";
  return (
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
          {syncError && <p className="text-destructive">{syncError}</p>}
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
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
