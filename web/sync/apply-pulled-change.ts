import { isSyncEntityType, quoteIdentifier, SYNC_ENTITIES } from "@sync/entities";
import { fromPullPayload } from "@sync/payload-case";
import type { PulledChange, SyncDatabase } from "@sync/sync-types";
import { replaceRow, type TableColumns } from "@sync/table-columns";

/**
 * Applies one change from the service. The service's copy replaces the local row, except while
 * the row has a change of ours waiting to be pushed: then only the version is recorded and the
 * local data stays, because the service sends the merged row back after our push. Without this a
 * pull could revert a local edit that the next edit would then build on and overwrite.
 */
export async function applyPulledChange(
  db: SyncDatabase,
  columns: TableColumns,
  /** The entities with a change of ours waiting to be pushed. */
  pending: ReadonlySet<string>,
  change: PulledChange,
): Promise<void> {
  if (!isSyncEntityType(change.entityType)) return;
  const table = SYNC_ENTITIES[change.entityType].table;

  if (change.operation === "delete") {
    await db.execSQL(
      `UPDATE ${quoteIdentifier(table)} SET _is_deleted = 1, _deleted_at = ?, _sync_status = 'synced',
       _sync_version = ? WHERE id = ?`,
      [new Date().toISOString(), change.syncVersion, change.entityId],
    );
    return;
  }
  if (!change.payload) return;

  if (pending.has(change.entityId)) {
    await db.execSQL(`UPDATE ${quoteIdentifier(table)} SET _sync_version = ? WHERE id = ?`, [
      change.syncVersion,
      change.entityId,
    ]);
    return;
  }

  const row = fromPullPayload(change.payload);
  const lines = change.entityType === "invoice" ? row["line_items"] : undefined;
  delete row["line_items"];
  // The id is the change's own, whatever the payload says.
  const record = {
    ...row,
    id: change.entityId,
    _sync_status: "synced",
    _sync_version: change.syncVersion,
  };
  await replaceRow(db, columns, table, record);

  if (change.entityType !== "invoice") return;
  // The invoice's lines become exactly the received ones. Received lines are written in place
  // (fulfilment lines refer to them by id); lines the service no longer has are removed.
  const received = (Array.isArray(lines) ? lines : [])
    .filter((line): line is Record<string, unknown> => typeof line === "object" && line !== null)
    .map((line): Record<string, unknown> => ({
      ...fromPullPayload(line),
      invoice_id: change.entityId,
    }))
    .filter((line) => typeof line["id"] === "string");
  for (const line of received) await replaceRow(db, columns, "invoice_line_items", line);
  const keep = received.map((line) => line["id"] as string);
  await db.execSQL(
    `DELETE FROM invoice_line_items WHERE invoice_id = ?${
      keep.length > 0 ? ` AND id NOT IN (${keep.map(() => "?").join(", ")})` : ""
    }`,
    [change.entityId, ...keep],
  );
}
