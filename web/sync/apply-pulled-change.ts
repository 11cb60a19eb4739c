import { isSyncEntityType, SYNC_ENTITIES } from "@data/entities";
import { fromPullPayload } from "@db/contract/wire-shape";
import type { LocalDatabase } from "@db/local-database";
import type { PulledChange } from "@sync/sync-types";
import { quoteIdentifier, replaceRow, replaceRows, type TableColumns } from "@db/table-columns";

/**
 * Applies one change from the service. The service's copy replaces the local row, except while
 * the row has a change of ours waiting to be pushed: then only the version is recorded and the
 * local data stays, because the service sends the merged row back after our push. Without this a
 * pull could revert a local edit that the next edit would then build on and overwrite.
 */
export async function applyPulledChange(
  db: LocalDatabase,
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

  const row = fromPullPayload(change.entityType, change.payload);
  const lines = change.entityType === "invoice" ? row["line_items"] : undefined;
  await replaceRow(db, columns, table, serviceRow(change, row));

  if (change.entityType !== "invoice") return;
  // The invoice's lines become exactly the received ones. Received lines are written in place
  // (fulfilment lines refer to them by id); lines the service no longer has are removed.
  const received = (Array.isArray(lines) ? lines : [])
    .filter((line): line is Record<string, unknown> => typeof line === "object" && line !== null)
    .map((line): Record<string, unknown> => ({
      ...fromPullPayload("invoice_line", line),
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

/** The local row of a pulled payload: its id is the change's own, whatever the payload says. */
function serviceRow(
  change: PulledChange,
  row: Record<string, unknown> = fromPullPayload(change.entityType, change.payload ?? {}),
): Record<string, unknown> {
  const columns = { ...row };
  delete columns["line_items"];
  return {
    ...columns,
    id: change.entityId,
    _sync_status: "synced",
    _sync_version: change.syncVersion,
  };
}

/** Rows written by one statement at most. */
const GROUP_LIMIT = 50;

/**
 * Applies a pulled page's changes in their order, with the result of applying them one by one.
 * Neighbouring plain upserts of one table (no invoice, no delete, no pending change of ours)
 * share one statement; should that statement fail, its changes are applied singly so that the
 * error names the change at fault. A failure is reported as "Could not apply {type} {id}: ...".
 */
export async function applyPulledPage(
  db: LocalDatabase,
  columns: TableColumns,
  pending: ReadonlySet<string>,
  changes: readonly PulledChange[],
): Promise<void> {
  const applyOne = async (change: PulledChange) => {
    try {
      await applyPulledChange(db, columns, pending, change);
    } catch (error) {
      const message = error instanceof Error ? error.message : "";
      throw new Error(`Could not apply ${change.entityType} ${change.entityId}: ${message}`);
    }
  };
  // The run of plain upserts waiting to be written together, all of `groupTable`.
  let groupTable = "";
  let grouped: PulledChange[] = [];
  const flush = async () => {
    const run = grouped;
    grouped = [];
    if (run.length === 0) return;
    if (run.length === 1 && run[0]) return applyOne(run[0]);
    try {
      await replaceRows(
        db,
        columns,
        groupTable,
        run.map((change) => serviceRow(change)),
      );
    } catch {
      for (const change of run) await applyOne(change);
    }
  };
  for (const change of changes) {
    const plain =
      isSyncEntityType(change.entityType) &&
      change.entityType !== "invoice" &&
      change.operation !== "delete" &&
      change.payload &&
      !pending.has(change.entityId);
    const table = plain ? SYNC_ENTITIES[change.entityType as keyof typeof SYNC_ENTITIES].table : "";
    if (plain && grouped.length > 0 && groupTable === table && grouped.length < GROUP_LIMIT) {
      grouped.push(change);
      continue;
    }
    await flush();
    if (plain) {
      groupTable = table;
      grouped = [change];
    } else await applyOne(change);
  }
  await flush();
}
