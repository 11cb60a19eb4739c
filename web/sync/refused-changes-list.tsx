import { useEffect, useState } from "react";
import type { RefusedChange } from "@sync/refused-record";
import { refusedChangeReason, refusedChangeTitle } from "@sync/sync-texts";
import { Button } from "@ui/button";

/** What the list needs of the sync engine. */
export interface RefusedChangesSource {
  refusedChanges(): Promise<RefusedChange[]>;
  retryRefused(queueId: number): Promise<void>;
  discardRefused(queueId: number): Promise<void>;
}

interface RefusedChangesListProps {
  source: RefusedChangesSource;
  /** Read again whenever this changes (after a sync, for instance). */
  revision?: number;
  /** After a retry or a discard. */
  onChanged?: () => void;
}

/**
 * The changes the service refused, each with its reason, to offer again or to drop. The
 * records themselves already show the service's version.
 */
export function RefusedChangesList({ source, revision = 0, onChanged }: RefusedChangesListProps) {
  const [changes, setChanges] = useState<RefusedChange[]>([]);
  const [busy, setBusy] = useState(false);
  const [reads, setReads] = useState(0);

  useEffect(() => {
    let current = true;
    void source.refusedChanges().then((list) => {
      if (current) setChanges(list);
    });
    return () => {
      current = false;
    };
  }, [source, revision, reads]);

  const act = async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await work();
    } finally {
      setBusy(false);
      setReads((n) => n + 1);
      onChanged?.();
    }
  };

  if (changes.length === 0) return null;
  return (
    <div className="space-y-2">
      <p className="text-sm font-medium">Refused by the server</p>
      <ul className="max-h-64 space-y-2 overflow-y-auto">
        {changes.map((change) => (
          <li
            key={change.id}
            className="flex items-start gap-2 rounded-md border border-border p-2 text-sm"
          >
            <div className="min-w-0 flex-1">
              <p className="truncate font-medium">
                {refusedChangeTitle(change.entityType, change.name)}
              </p>
              <p className="text-xs text-muted-foreground">
                {refusedChangeReason(change.operation, change.reason)}
              </p>
            </div>
            <Button
              size="sm"
              variant="outline"
              disabled={busy}
              onClick={() => void act(() => source.retryRefused(change.id))}
            >
              Retry
            </Button>
            <Button
              size="sm"
              variant="ghost"
              disabled={busy}
              onClick={() => void act(() => source.discardRefused(change.id))}
            >
              Discard
            </Button>
          </li>
        ))}
      </ul>
    </div>
  );
}
