import type { SyncEntityType } from "@data/entities";
import { Outbox } from "@data/outbox";
import type { LocalDatabase, SqlValue, Transaction } from "@db/local-database";
import { quoteIdentifier, type TableColumns } from "@db/table-columns";

export type Row = Record<string, SqlValue>;

export interface GetAllOptions {
  /** An SQL condition written in code, never text a user typed; values go in `params`. */
  where?: string;
  params?: readonly SqlValue[];
  orderBy?: string;
  limit?: number;
  offset?: number;
}

const NEVER_UPDATED = new Set(["id", "created_at", "_sync_version", "_is_deleted"]);

export function now(): string {
  return new Date().toISOString();
}

export interface RepositoryContext {
  db: () => LocalDatabase;
  columns: TableColumns;
}

/**
 * Reads and writes one synced table and records each change in the sync queue, in the same
 * transaction, so a change and its queue row are stored together or not at all. Column names
 * come only from the table itself; values are always bound.
 */
export class LocalRepository {
  constructor(
    readonly table: string,
    readonly entityType: SyncEntityType,
    protected readonly context: RepositoryContext,
  ) {}

  protected get db(): LocalDatabase {
    return this.context.db();
  }

  protected get quotedTable(): string {
    return quoteIdentifier(this.table);
  }

  /** The given values restricted to the table's columns. */
  protected async known(db: LocalDatabase, values: Row): Promise<[string, SqlValue][]> {
    const columns = new Set((await this.context.columns.of(db, this.table)).map((c) => c.name));
    return Object.entries(values).filter(([key]) => columns.has(key));
  }

  async getById(id: string, db: LocalDatabase = this.db): Promise<Row | null> {
    return db.queryOne<Row>(`SELECT * FROM ${this.quotedTable} WHERE id = ? AND _is_deleted = 0`, [
      id,
    ]);
  }

  async getAll(options: GetAllOptions = {}): Promise<Row[]> {
    const where = options.where ? ` AND (${options.where})` : "";
    const limit = options.limit !== undefined ? ` LIMIT ${Math.trunc(options.limit)}` : "";
    const offset = options.offset !== undefined ? ` OFFSET ${Math.trunc(options.offset)}` : "";
    return this.db.queryAll<Row>(
      `SELECT * FROM ${this.quotedTable} WHERE _is_deleted = 0${where}
       ORDER BY ${options.orderBy ?? "created_at DESC"}${limit}${offset}`,
      options.params ?? [],
    );
  }

  async count(where?: string, params: readonly SqlValue[] = []): Promise<number> {
    const row = await this.db.queryOne<{ count: number | null }>(
      `SELECT COUNT(*) AS count FROM ${this.quotedTable} WHERE _is_deleted = 0${where ? ` AND (${where})` : ""}`,
      params,
    );
    return row?.count ?? 0;
  }

  async create(values: Row): Promise<void> {
    await this.db.transaction((tx) => this.createIn(tx, values));
  }

  protected async createIn(tx: Transaction, values: Row): Promise<void> {
    const time = now();
    const row: Row = {
      ...values,
      created_at: time,
      updated_at: time,
      _sync_status: "pending",
      _sync_version: 0,
      _is_deleted: 0,
    };
    const entries = await this.known(tx, row);
    await tx.execSQL(
      `INSERT INTO ${this.quotedTable} (${entries.map(([k]) => quoteIdentifier(k)).join(", ")})
       VALUES (${entries.map(() => "?").join(", ")})`,
      entries.map(([, v]) => v),
    );
    await Outbox.add(tx, this.entityType, String(values["id"]), "create", values);
  }

  async update(id: string, changes: Row): Promise<void> {
    await this.db.transaction((tx) => this.updateIn(tx, id, changes));
  }

  protected async updateIn(tx: Transaction, id: string, changes: Row): Promise<Row | null> {
    const entries = (
      await this.known(tx, { ...changes, updated_at: now(), _sync_status: "pending" })
    ).filter(([key]) => !NEVER_UPDATED.has(key));
    await tx.execSQL(
      `UPDATE ${this.quotedTable} SET ${entries.map(([k]) => `${quoteIdentifier(k)} = ?`).join(", ")}
       WHERE id = ?`,
      [...entries.map(([, v]) => v), id],
    );
    const row = await this.getById(id, tx);
    if (row) await Outbox.add(tx, this.entityType, id, "update", row);
    return row;
  }

  async delete(id: string): Promise<void> {
    await this.db.transaction(async (tx) => {
      const time = now();
      await tx.execSQL(
        `UPDATE ${this.quotedTable} SET _is_deleted = 1, _deleted_at = ?, _sync_status = 'pending',
         updated_at = ? WHERE id = ?`,
        [time, time, id],
      );
      await Outbox.add(tx, this.entityType, id, "delete", {});
    });
  }
}
