import type { SyncDatabase } from "@sync/sync-types";

export type QueueOperation = "create" | "update" | "delete";

export interface QueueRow {
  id: number;
  entity_type: string;
  entity_id: string;
  operation: QueueOperation;
  payload: string;
  created_at: string;
  status: "pending" | "synced" | "failed";
  attempts: number;
  error: string | null;
}

export interface Rejection {
  entityId: string;
  reason: string;
}

/**
 * Which rows of a pushed batch end "failed" and which "synced": each rejection takes the oldest
 * row of its entity that no earlier rejection took, and only the rows left over of accepted
 * entities count as synced. So a rejected change is never recorded as synced, even when the same
 * entity also appears among the accepted ids.
 */
export function planPushMarking(
  batch: readonly QueueRow[],
  accepted: readonly string[],
  rejected: readonly Rejection[],
): { failed: { id: number; reason: string }[]; synced: number[] } {
  const oldestFirst = [...batch].sort(
    (a, b) => a.created_at.localeCompare(b.created_at) || a.id - b.id,
  );
  const taken = new Set<number>();
  const failed: { id: number; reason: string }[] = [];
  for (const rejection of rejected) {
    const row = oldestFirst.find((r) => r.entity_id === rejection.entityId && !taken.has(r.id));
    if (!row) continue;
    taken.add(row.id);
    failed.push({ id: row.id, reason: rejection.reason });
  }
  const acceptedIds = new Set(accepted);
  const synced = oldestFirst
    .filter((r) => acceptedIds.has(r.entity_id) && !taken.has(r.id))
    .map((r) => r.id);
  return { failed, synced };
}

/** The local change queue `_sync_queue`. */
export class SyncQueue {
  constructor(private readonly db: () => SyncDatabase) {}

  async enqueue(
    entityType: string,
    entityId: string,
    operation: QueueOperation,
    payload: string,
  ): Promise<void> {
    await this.db().execSQL(
      `INSERT INTO _sync_queue (entity_type, entity_id, operation, payload, created_at, status, attempts)
       VALUES (?, ?, ?, ?, ?, 'pending', 0)`,
      [entityType, entityId, operation, payload, new Date().toISOString()],
    );
  }

  async getPending(limit = 50): Promise<QueueRow[]> {
    return this.db().queryAll<QueueRow>(
      "SELECT * FROM _sync_queue WHERE status = 'pending' ORDER BY created_at ASC, id ASC LIMIT ?",
      [limit],
    );
  }

  async markSynced(ids: readonly number[]): Promise<void> {
    if (ids.length === 0) return;
    await this.db().execSQL(
      `UPDATE _sync_queue SET status = 'synced' WHERE id IN (${ids.map(() => "?").join(", ")})`,
      ids,
    );
  }

  async markFailed(id: number, error: string): Promise<void> {
    await this.db().execSQL(
      "UPDATE _sync_queue SET status = 'failed', attempts = attempts + 1, error = ? WHERE id = ?",
      [error, id],
    );
  }

  /** Applies a push answer to its batch as one change (see `planPushMarking`). */
  async applyPushResult(
    batch: readonly QueueRow[],
    accepted: readonly string[],
    rejected: readonly Rejection[],
  ): Promise<void> {
    const plan = planPushMarking(batch, accepted, rejected);
    await this.db().transaction(async (tx) => {
      const queue = new SyncQueue(() => tx);
      for (const { id, reason } of plan.failed) await queue.markFailed(id, reason);
      await queue.markSynced(plan.synced);
    });
  }

  async getPendingCount(): Promise<number> {
    const row = await this.db().queryOne<{ count: number | null }>(
      "SELECT COUNT(*) AS count FROM _sync_queue WHERE status = 'pending'",
    );
    return row?.count ?? 0;
  }

  async clearSynced(): Promise<void> {
    await this.db().execSQL("DELETE FROM _sync_queue WHERE status = 'synced'");
  }

  /**
   * Which of `entityIds` still have a change waiting to be pushed. Read once per pulled page, and
   * only for the page's entities: a backlog of thousands of pending changes is not read again for
   * every page.
   */
  async pendingEntityIds(
    entityIds: readonly string[],
    db: SyncDatabase = this.db(),
  ): Promise<Set<string>> {
    if (entityIds.length === 0) return new Set();
    const rows = await db.queryAll<{ entity_id: string }>(
      // Without the index named, SQLite walks every pending entry by status instead.
      `SELECT DISTINCT entity_id FROM _sync_queue INDEXED BY idx_sync_queue_pending_entity
        WHERE status = 'pending' AND entity_id IN (SELECT value FROM json_each(?))`,
      [JSON.stringify(entityIds)],
    );
    return new Set(rows.map((row) => row.entity_id));
  }
}
