/// <reference types="@journeyapps/wa-sqlite" />
import { storageNamesFor, type StorageNames } from "@db/company-id";
import type { EngineConnection } from "@db/engine/engine-types";
import { openEngineConnection } from "@db/engine/idb-engine";
import { SqlRunner, type SqlParam, type SqlRecord } from "@db/sql-runner";
import { createStatementChain } from "@db/statement-chain";

/*
 * The company's local database module. Guarantees:
 * - at most one company database is open; concurrent `initDatabase` calls for one company share
 *   one open, and a failed open is remembered for that company until `closeDatabase` (in practice,
 *   until the client reloads);
 * - every statement, transaction, open and close passes through one first-in-first-out chain, so
 *   no two statements interleave (the Asyncify engine could not run them at once anyway), and a
 *   failure reaches its own caller only;
 * - a statement is bound to the connection that was open when it was called: statements queued
 *   before `closeDatabase` still run, on that connection, before it closes.
 */

/**
 * The open company database: the SQLite engine and the connection. Run statements through
 * `execSQL`/`queryAll`/`queryOne`/`runInTransaction`, never on `sqlite3` directly: only the
 * statement chain keeps them from overlapping.
 */
export interface DatabaseHandle {
  readonly companyId: string;
  readonly sqlite3: SQLiteAPI;
  readonly db: number;
}

interface OpenDatabase {
  readonly handle: DatabaseHandle;
  readonly runner: SqlRunner;
  close(): Promise<void>;
}

const NOT_INITIALIZED = "Database not initialized. Call initDatabase first.";
const LOCKED_HINT = " (the company is open in another window or tab)";
// The two pragmas every open runs, in this order, then two tuning ones (docs/decisions.md,
// "Local database"): a 32 MiB page cache (SQLite's default is 2 MiB) keeps a company's lists in
// memory after their first read and large transactions from spilling; exclusive locking keeps the
// page store's lock between statements instead of taking it again (a Web Lock and an IndexedDB
// read, several milliseconds) for every one. The company is then open in one page at a time.
const PRAGMAS = [
  "PRAGMA journal_mode=WAL;",
  "PRAGMA foreign_keys=ON;",
  "PRAGMA cache_size=-32768;",
  "PRAGMA locking_mode=EXCLUSIVE;",
] as const;

const enqueue = createStatementChain();
let current: OpenDatabase | null = null;
let pending: { readonly companyId: string; readonly result: Promise<DatabaseHandle> } | null = null;

/** Opens the company's database, or returns the one already open or being opened. */
export function initDatabase(companyId: string): Promise<DatabaseHandle> {
  if (current?.handle.companyId === companyId) return Promise.resolve(current.handle);
  if (pending?.companyId === companyId) return pending.result;
  if (current || pending) {
    closeDatabase().catch((error: unknown) => {
      console.warn("Failed to close the previous company database:", error);
    });
  }
  const result: Promise<DatabaseHandle> = enqueue(() =>
    openCompany(companyId, () => pending?.result === result),
  );
  pending = { companyId, result };
  return result;
}

async function openCompany(companyId: string, stillWanted: () => boolean): Promise<DatabaseHandle> {
  const names = storageNamesFor(companyId);
  let connection: EngineConnection;
  try {
    connection = await openEngineConnection(names);
  } catch (error) {
    throw openFailure(names, error);
  }
  const runner = new SqlRunner(connection);
  const close = async () => {
    await runner.finalizeAll();
    await connection.close();
  };
  try {
    for (const pragma of PRAGMAS) await runner.exec(pragma);
  } catch (error) {
    await close().catch(() => undefined);
    throw openFailure(names, error);
  }
  if (!stillWanted()) {
    await close();
    throw new Error(`The database of company ${companyId} was closed before it finished opening`);
  }
  const handle: DatabaseHandle = { companyId, sqlite3: connection.sqlite3, db: connection.db };
  current = { handle, runner, close };
  return handle;
}

function openFailure(names: StorageNames, cause: unknown): Error {
  const detail = cause instanceof Error ? cause.message : String(cause);
  const hint = detail.includes("database is locked") ? LOCKED_HINT : "";
  return new Error(`Failed to open the local database ${names.fileName}: ${detail}${hint}`, {
    cause,
  });
}

/** The open handle; fails when no database is open. */
export function getDb(): DatabaseHandle {
  return requireOpen().handle;
}

function requireOpen(): OpenDatabase {
  if (!current) throw new Error(NOT_INITIALIZED);
  return current;
}

/** Closes the open connection, if any, and forgets the handle, the pending open and the company. */
export async function closeDatabase(): Promise<void> {
  const open = current;
  current = null;
  pending = null;
  if (open) await enqueue(() => open.close());
}

/**
 * Executes SQL. Without parameters the whole text runs as a script; with parameters each statement
 * of the text is bound with the same list and stepped once.
 */
export async function execSQL(sql: string, params?: readonly SqlParam[]): Promise<void> {
  const open = requireOpen();
  return enqueue(() => open.runner.exec(sql, params));
}

/** Every row of every statement of the text, in order, as column-name records. */
export async function queryAll(sql: string, params?: readonly SqlParam[]): Promise<SqlRecord[]> {
  const open = requireOpen();
  return enqueue(() => open.runner.queryAll(sql, params));
}

/** The first record `queryAll` would return, or `undefined`. */
export async function queryOne(
  sql: string,
  params?: readonly SqlParam[],
): Promise<SqlRecord | undefined> {
  const records = await queryAll(sql, params);
  return records[0];
}

/**
 * Runs `task` with the open connection's statement runner as one entry of the statement chain:
 * no other caller's statement runs until it settles. The building block of `runInTransaction`.
 */
export async function withOpenConnection<T>(
  task: (runner: SqlRunner, handle: DatabaseHandle) => Promise<T>,
): Promise<T> {
  const open = requireOpen();
  return enqueue(() => task(open.runner, open.handle));
}
