import { SQLITE_ROW } from "@journeyapps/wa-sqlite";

/** A value bound to a `?` placeholder. Booleans bind as 0 and 1. */
export type SqlParam = string | number | bigint | boolean | null | Uint8Array;
/** A value read from a result column (INTEGER, REAL, TEXT, BLOB or null). */
export type SqlValue = string | number | bigint | null | Uint8Array;
/** One result row: each result column's name mapped to its value. */
export type SqlRecord = Record<string, SqlValue>;

/** What the runner needs of an open connection. */
export interface SqlConnection {
  readonly sqlite3: SQLiteAPI;
  readonly db: number;
}

const CACHED_STATEMENTS = 64;

/**
 * The module's statement semantics on one connection: `exec` runs a text without parameters as a
 * script (every statement to its end) and, with parameters, binds each statement with the same
 * list and steps it once; `queryAll` binds (when given parameters) and steps every statement to its
 * end, collecting column-name records. SQLite's error messages pass through unchanged.
 *
 * Texts made of one statement keep their prepared statement (up to 64, least recently used
 * first out): repeated inserts and list queries skip SQLite's parser, which is most of their cost
 * in WebAssembly. A kept statement is reset and its bindings cleared after every use, so each run
 * sees exactly the parameters it was given, and no read stays open between calls. Scripts are still
 * prepared one statement at a time, each after the previous one ran.
 *
 * Not safe for concurrent calls: callers serialise them (the statement chain, or a transaction
 * that holds it). `finalizeAll` must run before the connection closes.
 */
export class SqlRunner {
  readonly #connection: SqlConnection;
  readonly #prepared = new Map<string, number>();

  constructor(connection: SqlConnection) {
    this.#connection = connection;
  }

  async exec(sql: string, params?: readonly SqlParam[]): Promise<void> {
    const bindings = params && params.length > 0 ? toBindings(params) : null;
    await this.#run(sql, async (stmt) => {
      if (bindings) {
        this.#connection.sqlite3.bind_collection(stmt, bindings);
        await this.#connection.sqlite3.step(stmt);
      } else {
        while ((await this.#connection.sqlite3.step(stmt)) === SQLITE_ROW) {
          // a script runs every statement to its end
        }
      }
    });
  }

  async queryAll(sql: string, params?: readonly SqlParam[]): Promise<SqlRecord[]> {
    const { sqlite3 } = this.#connection;
    const bindings = params && params.length > 0 ? toBindings(params) : null;
    const records: SqlRecord[] = [];
    await this.#run(sql, async (stmt) => {
      if (bindings) sqlite3.bind_collection(stmt, bindings);
      const columns = sqlite3.column_names(stmt);
      while ((await sqlite3.step(stmt)) === SQLITE_ROW) {
        const row = sqlite3.row(stmt);
        const record: SqlRecord = {};
        columns.forEach((column, index) => {
          record[column] = toSqlValue(row[index]);
        });
        records.push(record);
      }
    });
    return records;
  }

  async finalizeAll(): Promise<void> {
    const statements = [...this.#prepared.values()];
    this.#prepared.clear();
    for (const stmt of statements) await this.#connection.sqlite3.finalize(stmt);
  }

  async #run(sql: string, work: (stmt: number) => Promise<void>): Promise<void> {
    const kept = this.#prepared.get(sql);
    if (kept !== undefined) {
      this.#prepared.delete(sql); // re-inserted as the most recently used
      try {
        await this.#useOnce(kept, work);
      } finally {
        this.#prepared.set(sql, kept);
      }
      return;
    }
    const { sqlite3, db } = this.#connection;
    const prepared: number[] = [];
    try {
      for await (const stmt of sqlite3.statements(db, sql, { unscoped: true })) {
        prepared.push(stmt);
        await this.#useOnce(stmt, work);
      }
    } catch (error) {
      for (const stmt of prepared) await sqlite3.finalize(stmt);
      throw error;
    }
    const [only] = prepared;
    if (prepared.length === 1 && only !== undefined) await this.#keep(sql, only);
    else for (const stmt of prepared) await sqlite3.finalize(stmt);
  }

  async #useOnce(stmt: number, work: (stmt: number) => Promise<void>): Promise<void> {
    const { sqlite3 } = this.#connection;
    try {
      await work(stmt);
    } finally {
      try {
        await sqlite3.reset(stmt);
      } catch {
        // reset repeats the failure of the last step, which `work` has already thrown
      }
      sqlite3.clear_bindings(stmt);
    }
  }

  async #keep(sql: string, stmt: number): Promise<void> {
    this.#prepared.set(sql, stmt);
    if (this.#prepared.size <= CACHED_STATEMENTS) return;
    const [oldestSql, oldest] = this.#prepared.entries().next().value ?? [];
    if (oldestSql === undefined || oldest === undefined) return;
    this.#prepared.delete(oldestSql);
    await this.#connection.sqlite3.finalize(oldest);
  }
}

function toBindings(params: readonly SqlParam[]): SQLiteCompatibleType[] {
  return params.map((param) => (typeof param === "boolean" ? Number(param) : param));
}

function toSqlValue(value: SQLiteCompatibleType | undefined): SqlValue {
  if (value === undefined) return null;
  if (Array.isArray(value)) return Uint8Array.from(value);
  return value;
}
