import type { QueueRow } from "@data/outbox";
import type { PulledChange, Rejection } from "@sync/sync-types";

/** A refused row of a pushed batch, with the service's copy of its record when the answer had it. */
export interface RefusedRow {
  id: number;
  reason: string;
  /** Absent when the service did not say (an older service). */
  current?: PulledChange | null;
  /** A payment's document, when the service sent it. */
  document?: PulledChange;
}

/**
 * Which rows of a pushed batch end "failed" and which "synced": each rejection takes the oldest
 * row of its entity that no earlier rejection took, and only the rows left over of accepted
 * entities count as synced. A batch holds one change per entity (`getPushBatch`): the answer
 * names entities, not changes, so with two changes of one entity it could not tell which of
 * them the service refused.
 */
export function planPushMarking(
  batch: readonly QueueRow[],
  accepted: readonly string[],
  rejected: readonly Rejection[],
): { failed: RefusedRow[]; synced: number[] } {
  const oldestFirst = [...batch].sort(
    (a, b) => a.created_at.localeCompare(b.created_at) || a.id - b.id,
  );
  const taken = new Set<number>();
  const failed: RefusedRow[] = [];
  for (const rejection of rejected) {
    const row = oldestFirst.find((r) => r.entity_id === rejection.entityId && !taken.has(r.id));
    if (!row) continue;
    taken.add(row.id);
    const refused: RefusedRow = { id: row.id, reason: rejection.reason };
    if (rejection.current !== undefined) refused.current = rejection.current;
    if (rejection.document !== undefined) refused.document = rejection.document;
    failed.push(refused);
  }
  const acceptedIds = new Set(accepted);
  const synced = oldestFirst
    .filter((r) => acceptedIds.has(r.entity_id) && !taken.has(r.id))
    .map((r) => r.id);
  return { failed, synced };
}
