import { useState } from "react";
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
}

/** Asks before a sign-out or a company switch would leave changes unsynced. */
export function UnsyncedChangesDialog({
  open,
  action,
  onCancel,
  onProceed,
  onSyncNow,
}: UnsyncedChangesDialogProps) {
  const pending = useSyncStatusStore((s) => s.pendingChanges);
  const [syncing, setSyncing] = useState(false);

  const syncNow = async () => {
    setSyncing(true);
    try {
      await onSyncNow();
    } finally {
      setSyncing(false);
    }
    if (useSyncStatusStore.getState().pendingChanges === 0) onProceed();
  };

  return (
    <Dialog open={open} onOpenChange={(next) => !next && onCancel()}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Unsynced changes</DialogTitle>
          <DialogDescription>{unsyncedChangesText(pending, action)}</DialogDescription>
        </DialogHeader>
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
