// Statements are separated by ";" and the runner splits at every ";": none may contain one.

/** The synced tables, each of which gets an index of the rows the service has not yet sent back. */
const SYNCED_TABLES = [
  "parties",
  "items",
  "invoices",
  "payments",
  "accounts",
  "expenses",
  "expense_categories",
];

/**
 * Besides an item's pharmacy details (kept for every company, shown for pharmacies; their columns
 * come from the entity contract), per synced table, a partial index of the rows never sent back
 * by the service (`_sync_version` = 0), which every sync cycle looks up, with the queue's pending
 * rows by entity to match them against. Both indexes hold only those rows, so they stay small.
 */
export const VERSION_7 = `
CREATE INDEX IF NOT EXISTS idx_sync_queue_pending_entity ON _sync_queue(entity_id)
  WHERE status = 'pending';
${SYNCED_TABLES.map(
  (table) =>
    `CREATE INDEX IF NOT EXISTS idx_${table}_unsynced ON ${table}(id) WHERE _sync_version = 0;`,
).join("\n")}
`;
