import { execSQL, getDb, queryAll, queryOne } from "@db/database";
import { runInTransaction, type TransactionScope } from "@db/transaction";

export type SqlValue = string | number | null;

/**
 * The open company database as everything above the engine uses it: statements through the one
 * statement chain, and transactions. Repositories, the outbox and the sync engine take it as a
 * parameter, so a transaction's statements go to the transaction's own handle.
 */
export interface LocalDatabase {
  execSQL(sql: string, params?: readonly SqlValue[]): Promise<void>;
  queryAll<T>(sql: string, params?: readonly SqlValue[]): Promise<T[]>;
  queryOne<T>(sql: string, params?: readonly SqlValue[]): Promise<T | null>;
  /** Runs `work` as one all-or-nothing change, holding the statement chain throughout. */
  transaction<T>(work: (tx: Transaction) => Promise<T>): Promise<T>;
}

/**
 * The handle `transaction` gives its work: the transaction's own statements (the open database's
 * would wait behind the transaction, which holds the statement chain, for ever). Code whose writes
 * must join the caller's change (the outbox, taking a document number) asks for this type.
 */
export interface Transaction extends LocalDatabase {
  readonly inTransaction: true;
}

type Params = readonly SqlValue[] | undefined;

/** Statements of one transaction; a nested `transaction` simply joins it. */
function scoped(tx: TransactionScope): Transaction {
  const db: Transaction = {
    inTransaction: true,
    execSQL: (sql: string, params?: Params) => tx.execSQL(sql, params),
    queryAll: async <T>(sql: string, params?: Params) => (await tx.queryAll(sql, params)) as T[],
    queryOne: async <T>(sql: string, params?: Params) =>
      ((await tx.queryOne(sql, params)) ?? null) as T | null,
    transaction: (work) => work(db),
  };
  return db;
}

/** The open company database, as the sync engine and the repositories use it. */
export const localDatabase: LocalDatabase = {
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

export function openDatabase(): LocalDatabase | null {
  return openCompanyId() === null ? null : localDatabase;
}
