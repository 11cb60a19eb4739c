import type { SyncEntityType } from "@data/entities";
import type { LocalDatabase, Transaction } from "@db/local-database";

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

/** A record's columns without the bookkeeping ones ("_sync_status", "_is_deleted", ...). */
export function withoutBookkeeping(
  row: Readonly<Record<string, unknown>>,
): Record<string, unknown> {
  return Object.fromEntries(Object.entries(row).filter(([key]) => !key.startsWith("_")));
}

/**
 * What a queued change of a document carries: the header without its bookkeeping columns and
 * every line under `line_items`. Documents travel whole, so each change of one, and its re-queue
 * when the service never received it, is queued in this shape.
 */
export function documentPayload(
  header: Readonly<Record<string, unknown>>,
  lines: readonly Readonly<Record<string, unknown>>[],
): Record<string, unknown> {
  return { ...withoutBookkeeping(header), line_items: lines };
}

/**
 * The local change queue `_sync_queue`, and the only code that writes it. A record's change is
 * queued by `Outbox.add` in the transaction that makes the change, so the two are stored together
 * or not at all; the sync engine reads the queue and settles the service's answers through an
 * instance.
 */
export class Outbox {
  constructor(private readonly db: () => LocalDatabase) {}

  /** Queues a change of a record, inside the caller's transaction. */
  static async add(
    tx: Transaction,
    entityType: SyncEntityType,
    entityId: string,
    operation: QueueOperation,
    payload: object,
  ): Promise<void> {
    await tx.execSQL(
      `INSERT INTO _sync_queue (entity_type, entity_id, operation, payload, created_at, status, attempts)
       VALUES (?, ?, ?, ?, ?, 'pending', 0)`,
      [entityType, entityId, operation, JSON.stringify(payload), new Date().toISOString()],
    );
  }

  /**
   * Gives the record's newest pending change a new payload, inside the caller's transaction: a
   * document's change is queued first and then completed with what the same transaction wrote
   * (its number, its lines as stored).
   */
  static async replacePending(
    tx: Transaction,
    entityType: SyncEntityType,
    entityId: string,
    payload: object,
  ): Promise<void> {
    await tx.execSQL(
      `UPDATE _sync_queue SET payload = ? WHERE id = (
         SELECT id FROM _sync_queue WHERE entity_type = ? AND entity_id = ?
           AND status = 'pending' ORDER BY id DESC LIMIT 1)`,
      [JSON.stringify(payload), entityType, entityId],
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
