import { useState } from "react";
import { RefusedChangesList, type RefusedChangesSource } from "@sync/refused-changes-list";
import { useSyncStatusStore } from "@sync/sync-status-store";
import { unsyncedChangesText, type PendingAction } from "@sync/sync-texts";
import { Button } from "@ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@ui/dialog";

interface UnsyncedChangesDialogProps {
  open: boolean;
  action: PendingAction;
  onCancel: () => void;
  /** Carries out the waiting sign-out or switch. */
  onProceed: () => void;
  onSyncNow: () => Promise<void>;
  refused: RefusedChangesSource;
}

/** Changes not on the service: waiting to be pushed, or refused and kept for the user. */
function unsyncedCount(): number {
  const { pendingChanges, refusedChanges } = useSyncStatusStore.getState();
  return pendingChanges + refusedChanges;
}

/**
 * Asks before a sign-out or a company switch would leave changes unsynced, and lists the
 * changes the service refused so that the user can offer them again or drop them.
 */
export function UnsyncedChangesDialog({
  open,
  action,
  onCancel,
  onProceed,
  onSyncNow,
  refused,
}: UnsyncedChangesDialogProps) {
  const count = useSyncStatusStore((s) => s.pendingChanges + s.refusedChanges);
  const [syncing, setSyncing] = useState(false);
  const [syncs, setSyncs] = useState(0);

  const syncNow = async () => {
    setSyncing(true);
    try {
      await onSyncNow();
    } finally {
      setSyncing(false);
      setSyncs((n) => n + 1);
    }
    if (unsyncedCount() === 0) onProceed();
  };

  return (
    <Dialog open={open} onOpenChange={(next) => !next && onCancel()}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Unsynced changes</DialogTitle>
          <DialogDescription>{unsyncedChangesText(count, action)}</DialogDescription>
        </DialogHeader>
        <RefusedChangesList
          source={refused}
          revision={syncs}
          onChanged={() => {
            if (unsyncedCount() === 0) onProceed();
          }}
        />
        <DialogFooter>
          <Button variant="outline" onClick={onCancel}>
            Cancel
          </Button>
          <Button variant="secondary" disabled={syncing} onClick={() => void syncNow()}>
            {syncing ? "Syncing..." : "Sync now"}
          </Button>
          <Button variant="destructive" onClick={onProceed}>
            {action === "sign-out" ? "Sign out anyway" : "Switch anyway"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
