import { execSQL, getDb, queryOne, type DatabaseHandle } from "@db/database";
import type { SqlParam } from "@db/sql-runner";
import { CURRENT_SCHEMA_VERSION, MIGRATIONS, type Migration } from "@db/migrations/migration-list";

/*
 * The migration runner. Each migration's statements run one by one through the
 * statement chain, outside any transaction: every CREATE says "IF NOT EXISTS"
 * and every added column is its own ALTER TABLE, so a run that was cut short is simply repeated,
 * skipping what is already there. A database written by a later version is left untouched.
 */

const CREATE_SYNC_META =
  "CREATE TABLE IF NOT EXISTS _sync_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)";
const READ_VERSION = "SELECT value FROM _sync_meta WHERE key = 'schema_version'";
const WRITE_VERSION = "INSERT OR REPLACE INTO _sync_meta (key, value) VALUES ('schema_version', ?)";
const SKIP_WARNING = "[migrations] Skipping (already applied): ";
const CLOSED_DURING_RUN = "The local database was closed while it was being migrated";

type Exec = (sql: string, params?: readonly SqlParam[]) => Promise<void>;

// Two callers for one connection (a remount, React's strict mode) share one run.
const runsInFlight = new WeakMap<DatabaseHandle, Promise<void>>();

/** Brings the open database to the current schema version. */
export async function runMigrations(): Promise<void> {
  const handle = getDb();
  const inFlight = runsInFlight.get(handle);
  if (inFlight) return inFlight;
  const run = migrate(handle).finally(() => runsInFlight.delete(handle));
  runsInFlight.set(handle, run);
  return run;
}

async function migrate(handle: DatabaseHandle): Promise<void> {
  // Every statement of the run goes to the database it started on; if that one was closed (the
  // company changed), the run stops rather than write to the next company's database.
  const exec: Exec = async (sql, params) => {
    if (!isStillOpen(handle)) throw new Error(CLOSED_DURING_RUN);
    await execSQL(sql, params);
  };
  const readVersion = async () => {
    if (!isStillOpen(handle)) throw new Error(CLOSED_DURING_RUN);
    return (await queryOne(READ_VERSION))?.["value"];
  };
  await exec(CREATE_SYNC_META);
  const stored = parseVersion(await readVersion());
  if (stored >= CURRENT_SCHEMA_VERSION) return;
  for (const migration of MIGRATIONS) {
    if (migration.version > stored) await apply(migration, exec);
  }
}

function isStillOpen(handle: DatabaseHandle): boolean {
  try {
    return getDb() === handle;
  } catch {
    return false;
  }
}

function parseVersion(value: unknown): number {
  if (value === undefined || value === null) return 0;
  const text = String(value);
  if (!/^\d+$/.test(text)) {
    throw new Error(`The local database has an unreadable schema_version: "${text}"`);
  }
  return Number.parseInt(text, 10);
}

async function apply(migration: Migration, exec: Exec): Promise<void> {
  for (const statement of splitStatements(migration.sql)) {
    try {
      await exec(statement);
    } catch (error) {
      if (!isAlreadyApplied(error)) throw error;
      console.warn(SKIP_WARNING + statement.slice(0, 80));
    }
  }
  await exec(WRITE_VERSION, [String(migration.version)]);
}

/** Splits at every ";", trims, and drops empty pieces. */
export function splitStatements(sql: string): string[] {
  return sql
    .split(";")
    .map((piece) => piece.trim())
    .filter((piece) => piece.length > 0);
}

function isAlreadyApplied(error: unknown): boolean {
  const message = error instanceof Error ? error.message : String(error);
  return message.includes("duplicate column") || message.includes("already exists");
}
