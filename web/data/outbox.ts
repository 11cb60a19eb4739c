import type { LocalDatabase } from "@db/local-database";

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

/** The local change queue `_sync_queue`. */
export class SyncQueue {
  constructor(private readonly db: () => LocalDatabase) {}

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

  /**
   * The oldest pending rows, at most one per entity: its oldest change. A later change of the
   * same entity waits for a later push, so each entity of a push answer stands for one change.
   */
  async getPushBatch(limit = 50): Promise<QueueRow[]> {
    return this.db().queryAll<QueueRow>(
      `SELECT * FROM _sync_queue AS q
        WHERE q.status = 'pending'
          AND NOT EXISTS (SELECT 1 FROM _sync_queue AS e INDEXED BY idx_sync_queue_pending_entity
                           WHERE e.entity_id = q.entity_id AND e.status = 'pending' AND e.id < q.id)
        ORDER BY q.created_at ASC, q.id ASC LIMIT ?`,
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

  /**
   * Status "failed", attempts + 1, `error` set. A create refused again is the same change
   * offered again (older clients offered every refused create anew at each cycle): the
   * earlier refusals of the entity's create fold into this row, their attempts with them.
   */
  async markFailed(id: number, error: string): Promise<void> {
    const earlierRefusal = `e.status = 'failed' AND e.id <> r.id AND e.entity_id = r.entity_id
        AND e.operation = 'create' AND r.operation = 'create'`;
    await this.db().transaction(async (tx) => {
      await tx.execSQL(
        `UPDATE _sync_queue AS r SET status = 'failed', error = ?, attempts = attempts + 1 +
           (SELECT COALESCE(SUM(e.attempts), 0) FROM _sync_queue AS e WHERE ${earlierRefusal})
         WHERE r.id = ?`,
        [error, id],
      );
      await tx.execSQL(
        `DELETE FROM _sync_queue WHERE id IN (
           SELECT e.id FROM _sync_queue AS r, _sync_queue AS e WHERE r.id = ? AND ${earlierRefusal})`,
        [id],
      );
    });
  }

  /** The refused changes, oldest first. */
  async getFailed(): Promise<QueueRow[]> {
    return this.db().queryAll<QueueRow>(
      "SELECT * FROM _sync_queue WHERE status = 'failed' ORDER BY created_at ASC, id ASC",
    );
  }

  /** Forgets a refused change; the record already holds the service's copy. */
  async discardFailed(id: number): Promise<void> {
    await this.db().execSQL("DELETE FROM _sync_queue WHERE id = ? AND status = 'failed'", [id]);
  }

  /**
   * Offers a refused change again, after every change already waiting: it becomes the newest
   * pending change of its entity, keeping its attempts and last reason.
   */
  async retryFailed(id: number): Promise<void> {
    await this.db().transaction(async (tx) => {
      await tx.execSQL(
        `INSERT INTO _sync_queue (entity_type, entity_id, operation, payload, created_at, status, attempts, error)
         SELECT entity_type, entity_id, operation, payload, ?, 'pending', attempts, error
           FROM _sync_queue WHERE id = ? AND status = 'failed'`,
        [new Date().toISOString(), id],
      );
      await tx.execSQL("DELETE FROM _sync_queue WHERE id = ? AND status = 'failed'", [id]);
    });
  }

  /** The pending and the failed rows, counted in one statement. */
  async getCounts(): Promise<{ pending: number; failed: number }> {
    const row = await this.db().queryOne<{ pending: number | null; failed: number | null }>(
      `SELECT SUM(status = 'pending') AS pending, SUM(status = 'failed') AS failed
         FROM _sync_queue WHERE status IN ('pending', 'failed')`,
    );
    return { pending: row?.pending ?? 0, failed: row?.failed ?? 0 };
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
    db: LocalDatabase = this.db(),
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
