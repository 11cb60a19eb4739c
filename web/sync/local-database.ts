import { execSQL, getDb, queryAll, queryOne } from "@db/database";
import { runInTransaction, type TransactionScope } from "@db/transaction";
import type { SqlValue, SyncDatabase } from "@sync/sync-types";

type Params = readonly SqlValue[] | undefined;

/** Statements of one transaction; a nested `transaction` simply joins it. */
function scoped(tx: TransactionScope): SyncDatabase {
  const db: SyncDatabase = {
    execSQL: (sql: string, params?: Params) => tx.execSQL(sql, params),
    queryAll: async <T>(sql: string, params?: Params) => (await tx.queryAll(sql, params)) as T[],
    queryOne: async <T>(sql: string, params?: Params) =>
      ((await tx.queryOne(sql, params)) ?? null) as T | null,
    transaction: (work) => work(db),
  };
  return db;
}

/** The open company database, as the sync engine and the repositories use it. */
export const localDatabase: SyncDatabase = {
  execSQL: (sql, params) => execSQL(sql, params),
  queryAll: async <T>(sql: string, params?: Params) => (await queryAll(sql, params)) as T[],
  queryOne: async <T>(sql: string, params?: Params) =>
    ((await queryOne(sql, params)) ?? null) as T | null,
  transaction: (work) => runInTransaction((tx) => work(scoped(tx))),
};

/** Which company's database is open, or null. */
export function openCompanyId(): string | null {
  try {
    return getDb().companyId;
  } catch {
    return null;
  }
}

export function openDatabase(): SyncDatabase | null {
  return openCompanyId() === null ? null : localDatabase;
}
