import { ORPHAN_ORDER, SYNC_ENTITIES } from "@data/entities";
import { documentPayload, Outbox, withoutBookkeeping } from "@data/outbox";
import { documentLines } from "@data/repositories/repositories";
import type { LocalDatabase } from "@db/local-database";
import { quoteIdentifier } from "@db/table-columns";

/**
 * Queues again, as creates, live rows the service has never sent back and nothing queues (a
 * queue lost or cleared while they were waiting), in one transaction: each with what a change of
 * it queues, a document whole with its lines. Answers how many of each type it queued.
 */
export async function requeueOrphans(db: LocalDatabase): Promise<Map<string, number>> {
  // The ids come from the index of rows without a version alone; only rows with no pending
  // change are then read from the table (a backlog of thousands is not read row by row).
  const orphansOf = (type: (typeof ORPHAN_ORDER)[number]) => {
    const table = quoteIdentifier(SYNC_ENTITIES[type].table);
    return `FROM ${table} WHERE _is_deleted = 0 AND id IN (
      SELECT u.id FROM ${table} AS u WHERE u._sync_version = 0
         AND NOT EXISTS (SELECT 1 FROM _sync_queue AS q
                          WHERE q.entity_id = u.id AND q.status = 'pending'))`;
  };
  const queued = new Map<string, number>();
  // One statement tells which tables have orphans at all; almost always none do.
  const found = await db.queryAll<{ type: string }>(
    ORPHAN_ORDER.map(
      (type) => `SELECT '${type}' AS type WHERE EXISTS (SELECT 1 ${orphansOf(type)})`,
    ).join(" UNION ALL "),
  );
  if (found.length === 0) return queued;
  const withOrphans = new Set(found.map((row) => row.type));
  await db.transaction(async (tx) => {
    for (const type of ORPHAN_ORDER) {
      if (!withOrphans.has(type)) continue;
      const rows = await tx.queryAll<Record<string, unknown>>(`SELECT * ${orphansOf(type)}`);
      for (const row of rows) {
        const id = String(row["id"]);
        const payload =
          type === "invoice"
            ? documentPayload(row, await documentLines(tx, id))
            : withoutBookkeeping(row);
        await Outbox.add(tx, type, id, "create", payload);
      }
      if (rows.length > 0) queued.set(type, rows.length);
    }
  });
  return queued;
}
