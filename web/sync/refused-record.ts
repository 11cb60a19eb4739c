import { formatGhs } from "@money/format";
import { applyPulledChange } from "@sync/apply-pulled-change";
import { isSyncEntityType, SYNC_ENTITIES } from "@data/entities";
import type { QueueRow } from "@data/outbox";
import type { LocalDatabase } from "@db/local-database";
import type { PulledChange } from "@sync/sync-types";
import { quoteIdentifier, type TableColumns } from "@db/table-columns";

/**
 * Returns a record whose change the service refused to the service's copy of it: `copy` as a
 * pull would carry it, or null when the service holds no such record (a refused create), which
 * removes the record here. The refused change itself stays in the queue as "failed", for the
 * user to read, retry or discard.
 *
 * While another change of the record still waits to be pushed, the local data stays: that
 * change was made on top of it, and its own answer (a pull of the accepted record, or another
 * refusal with the service's copy) settles the record. Only the copy's version is noted, as a
 * skipped pull would note it, so a device that must read the record again knows where it is.
 */
export async function returnToServiceCopy(
  db: LocalDatabase,
  columns: TableColumns,
  entityType: string,
  entityId: string,
  copy: PulledChange | null,
): Promise<void> {
  if (!isSyncEntityType(entityType)) return;
  const table = quoteIdentifier(SYNC_ENTITIES[entityType].table);
  const waiting = await db.queryOne(
    "SELECT 1 AS yes FROM _sync_queue WHERE entity_id = ? AND status = 'pending' LIMIT 1",
    [entityId],
  );
  if (waiting) {
    if (copy)
      await db.execSQL(`UPDATE ${table} SET _sync_version = MAX(_sync_version, ?) WHERE id = ?`, [
        copy.syncVersion,
        entityId,
      ]);
    return;
  }
  if (copy && copy.operation !== "delete" && copy.payload) {
    // The record as the service has it, under the refused record's own type and id.
    await applyPulledChange(db, columns, new Set(), { ...copy, entityType, entityId });
    return;
  }
  // The service holds no live record: the device holds none either. Rows that refer to it (an
  // invoice's lines, its payments' own changes) are settled by their own answers.
  await db.execSQL(
    `UPDATE ${table} SET _deleted_at = CASE WHEN _is_deleted = 1 THEN _deleted_at ELSE ? END,
       _is_deleted = 1, _sync_status = 'synced', _sync_version = COALESCE(?, _sync_version)
     WHERE id = ?`,
    [new Date().toISOString(), copy?.syncVersion ?? null, entityId],
  );
}

/**
 * Where an older service's pull carries a record this device last took from the service: the
 * version it noted for the record, or 0 when the service never sent it. Null when the device
 * holds no such row.
 */
export async function lastServiceVersion(
  db: LocalDatabase,
  entityType: string,
  entityId: string,
): Promise<number | null> {
  if (!isSyncEntityType(entityType)) return null;
  const row = await db.queryOne<{ v: number | null }>(
    `SELECT _sync_version AS v FROM ${quoteIdentifier(SYNC_ENTITIES[entityType].table)} WHERE id = ?`,
    [entityId],
  );
  return row ? (row.v ?? 0) : null;
}

/** A refused change as the unsynced-changes dialog lists it. */
export interface RefusedChange {
  /** The queue row. */
  id: number;
  entityType: string;
  entityId: string;
  operation: string;
  reason: string;
  /** What the user knows the record by: its name, number or amount; may be empty. */
  name: string;
}

/** Names the record of a refused change from the change itself, or else from the local row. */
export async function describeRefused(db: LocalDatabase, row: QueueRow): Promise<RefusedChange> {
  let values: Record<string, unknown> = {};
  try {
    values = JSON.parse(row.payload) as Record<string, unknown>;
  } catch {
    // A payload that does not read names nothing; the local row may.
  }
  let name = nameOf(row.entity_type, values);
  if (!name && isSyncEntityType(row.entity_type)) {
    const local = await db.queryOne<Record<string, unknown>>(
      `SELECT * FROM ${quoteIdentifier(SYNC_ENTITIES[row.entity_type].table)} WHERE id = ?`,
      [row.entity_id],
    );
    name = local ? nameOf(row.entity_type, local) : "";
  }
  return {
    id: row.id,
    entityType: row.entity_type,
    entityId: row.entity_id,
    operation: row.operation,
    reason: row.error ?? "",
    name,
  };
}

function nameOf(entityType: string, values: Record<string, unknown>): string {
  if (entityType === "payment") {
    const amount = values["amount_pesewas"];
    return typeof amount === "number" && Number.isInteger(amount) ? formatGhs(amount) : "";
  }
  const name = entityType === "invoice" ? values["invoice_number"] : values["name"];
  return typeof name === "string" ? name : "";
}
