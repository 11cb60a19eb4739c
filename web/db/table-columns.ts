import type { LocalDatabase, SqlValue } from "@db/local-database";

/** Quotes a table or column name for SQL; names only ever come from the schema itself. */
export function quoteIdentifier(name: string): string {
  return `"${name.replace(/"/g, '""')}"`;
}

interface ColumnInfo {
  name: string;
  defaultValue: SqlValue;
}

/**
 * Column names and default values of local tables, read from the database itself. Pulled rows
 * are written only through these names, so nothing the service sends can become part of an SQL
 * statement.
 */
export class TableColumns {
  private readonly cache = new Map<string, readonly ColumnInfo[]>();

  async of(db: LocalDatabase, table: string): Promise<readonly ColumnInfo[]> {
    const cached = this.cache.get(table);
    if (cached) return cached;
    const rows = await db.queryAll<{ name: string; dflt_value: string | null }>(
      "SELECT name, dflt_value FROM pragma_table_info(?)",
      [table],
    );
    const columns: ColumnInfo[] = [];
    for (const row of rows) {
      // The default is an expression of our own schema (a constant such as 0 or 'pending').
      const value =
        row.dflt_value === null
          ? null
          : ((await db.queryOne<{ v: SqlValue }>(`SELECT ${row.dflt_value} AS v`))?.v ?? null);
      columns.push({ name: row.name, defaultValue: value });
    }
    this.cache.set(table, columns);
    return columns;
  }

  clear(): void {
    this.cache.clear();
  }
}

function toSqlValue(value: unknown): SqlValue {
  if (value === null || value === undefined) return null;
  if (typeof value === "number" || typeof value === "string") return value;
  if (typeof value === "boolean") return value ? 1 : 0;
  return JSON.stringify(value);
}

/**
 * Writes the row whole: columns it does not carry take their defaults, keys that are not columns
 * are ignored, values are bound. An existing row is updated in place rather than deleted and
 * inserted again, so rows that hang off it by a cascading foreign key (an invoice's fulfilments)
 * survive.
 */
export async function replaceRow(
  db: LocalDatabase,
  columns: TableColumns,
  table: string,
  row: Record<string, unknown>,
): Promise<void> {
  await replaceRows(db, columns, table, [row]);
}

/**
 * `replaceRow` for several rows of one table in one statement, in their order (a later row with
 * the same id wins). One statement for many rows costs about a third of one per row.
 */
export async function replaceRows(
  db: LocalDatabase,
  columns: TableColumns,
  table: string,
  rows: readonly Record<string, unknown>[],
): Promise<void> {
  if (rows.length === 0) return;
  const info = await columns.of(db, table);
  if (info.length === 0) throw new Error(`Unknown local table ${table}`);
  const names = info.map((c) => quoteIdentifier(c.name));
  const values = rows.flatMap((row) =>
    info.map((c) => (Object.hasOwn(row, c.name) ? toSqlValue(row[c.name]) : c.defaultValue)),
  );
  const tuple = `(${names.map(() => "?").join(", ")})`;
  const updates = info
    .filter((c) => c.name !== "id")
    .map((c) => `${quoteIdentifier(c.name)} = excluded.${quoteIdentifier(c.name)}`);
  await db.execSQL(
    `INSERT INTO ${quoteIdentifier(table)} (${names.join(", ")}) VALUES ${rows.map(() => tuple).join(", ")}
     ON CONFLICT(id) DO UPDATE SET ${updates.join(", ")}`,
    values,
  );
}

// Rows per statement when inserting many: well under SQLite's limit on bound values.
const ROWS_PER_INSERT = 40;

/**
 * Inserts new rows (ids not yet in the table) with a few multi-row statements instead of one
 * statement per row: a document's 200 lines cost 5 statements, not 200.
 */
export async function insertRows(
  db: LocalDatabase,
  columns: TableColumns,
  table: string,
  rows: readonly Record<string, unknown>[],
): Promise<void> {
  const info = await columns.of(db, table);
  if (info.length === 0) throw new Error(`Unknown local table ${table}`);
  const names = info.map((c) => quoteIdentifier(c.name)).join(", ");
  const tuple = `(${info.map(() => "?").join(", ")})`;
  for (let first = 0; first < rows.length; first += ROWS_PER_INSERT) {
    const chunk = rows.slice(first, first + ROWS_PER_INSERT);
    const values = chunk.flatMap((row) =>
      info.map((c) => (Object.hasOwn(row, c.name) ? toSqlValue(row[c.name]) : c.defaultValue)),
    );
    await db.execSQL(
      `INSERT INTO ${quoteIdentifier(table)} (${names}) VALUES ${chunk.map(() => tuple).join(", ")}`,
      values,
    );
  }
}
