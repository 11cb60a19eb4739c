/** The four bookkeeping columns that every synced table carries after its own. */
export const SYNC_COLUMN_LIST = [
  "_sync_status TEXT NOT NULL DEFAULT 'pending'",
  "_sync_version INTEGER NOT NULL DEFAULT 0",
  "_is_deleted INTEGER NOT NULL DEFAULT 0",
  "_deleted_at TEXT",
] as const;

/** The bookkeeping columns as they stand in a CREATE TABLE. */
export const SYNC_COLUMNS = SYNC_COLUMN_LIST.join(",\n  ");

/** The condition of the partial indexes that cover live (not soft-deleted) rows only. */
export const LIVE_ROWS = "WHERE _is_deleted = 0";
