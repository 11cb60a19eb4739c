import { withOpenConnection } from "@db/database";
import type { DatabaseHandle } from "@db/database";
import type { SqlParam, SqlRecord, SqlRunner } from "@db/sql-runner";
import { createStatementChain } from "@db/statement-chain";

/** The statements of one transaction: the same semantics as the module's, inside the unit. */
export interface TransactionScope {
  execSQL(sql: string, params?: readonly SqlParam[]): Promise<void>;
  queryAll(sql: string, params?: readonly SqlParam[]): Promise<SqlRecord[]>;
  queryOne(sql: string, params?: readonly SqlParam[]): Promise<SqlRecord | undefined>;
}

/**
 * Runs a multi-statement change as one all-or-nothing unit: it takes the
 * statement chain for the whole unit, so no other caller's statement comes in between, runs
 * "BEGIN IMMEDIATE", then `work`, then "COMMIT". When `work` or the commit fails it runs "ROLLBACK"
 * and rejects with the original error. The page store commits one write batch atomically, so a
 * committed unit is one IndexedDB transaction.
 *
 * Inside `work` use only the given `tx`: the module's `execSQL`/`queryAll`/`queryOne` would queue
 * behind this very transaction and never run. Keep `work` to SQL (no network waits): the chain is
 * held until it settles. `tx` refuses statements once the unit has finished.
 */
export async function runInTransaction<T>(work: (tx: TransactionScope) => Promise<T>): Promise<T> {
  return withOpenConnection(async (runner, handle) => {
    // Statements of one unit also run one at a time, even if `work` does not await each one.
    const enqueue = createStatementChain();
    let finished = false;
    const run = <R>(statement: () => Promise<R>): Promise<R> => {
      if (finished) return Promise.reject(new Error("The transaction has already finished"));
      return enqueue(statement);
    };
    const tx: TransactionScope = {
      execSQL: (sql, params) => run(() => runner.exec(sql, params)),
      queryAll: (sql, params) => run(() => runner.queryAll(sql, params)),
      queryOne: async (sql, params) => (await tx.queryAll(sql, params))[0],
    };
    await runner.exec("BEGIN IMMEDIATE");
    let result: T;
    try {
      result = await work(tx);
    } catch (error) {
      finished = true;
      await enqueue(() => rollback(runner, handle));
      throw error;
    }
    finished = true;
    try {
      await enqueue(() => runner.exec("COMMIT"));
    } catch (error) {
      await enqueue(() => rollback(runner, handle));
      throw error;
    }
    return result;
  });
}

async function rollback(runner: SqlRunner, handle: DatabaseHandle): Promise<void> {
  // SQLite may already have rolled back on its own (for example after a full disk).
  if (handle.sqlite3.get_autocommit(handle.db)) return;
  try {
    await runner.exec("ROLLBACK");
  } catch (error) {
    console.error("Failed to roll back the local database transaction:", error);
  }
}
