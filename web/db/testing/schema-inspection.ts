import { queryAll, queryOne } from "@db/database";
import type { SqlRecord } from "@db/sql-runner";

/* Reads the schema back from SQLite in the shapes of `@db/migrations/expected-schema`. */

function text(record: SqlRecord | undefined, key: string): string {
  return String(record?.[key] ?? "");
}

export async function tableNames(): Promise<string[]> {
  const rows = await queryAll("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  return rows.map((row) => text(row, "name"));
}

export async function columnsOf(table: string): Promise<string[]> {
  const rows = await queryAll("SELECT * FROM pragma_table_info(?) ORDER BY cid", [table]);
  return rows.map((row) =>
    [
      `${text(row, "name")} ${text(row, "type")}`,
      row["pk"] ? " PRIMARY KEY" : "",
      row["notnull"] ? " NOT NULL" : "",
      row["dflt_value"] === null ? "" : ` DEFAULT ${text(row, "dflt_value")}`,
    ].join(""),
  );
}

export async function foreignKeys(tables: readonly string[]): Promise<string[]> {
  const keys: string[] = [];
  for (const table of tables) {
    const rows = await queryAll("SELECT * FROM pragma_foreign_key_list(?) ORDER BY id DESC", [
      table,
    ]);
    for (const row of rows) {
      keys.push(
        `${table}.${text(row, "from")} -> ${text(row, "table")}(${text(row, "to")}) ` +
          `ON DELETE ${text(row, "on_delete")}`,
      );
    }
  }
  return keys;
}

export async function indexes(): Promise<string[]> {
  const rows = await queryAll(
    "SELECT name, tbl_name, sql FROM sqlite_master " +
      "WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY rowid",
  );
  const described: string[] = [];
  for (const row of rows) {
    const columns = await queryAll("SELECT name FROM pragma_index_info(?) ORDER BY seqno", [
      text(row, "name"),
    ]);
    const sql = text(row, "sql");
    const condition = / WHERE (.*)$/s.exec(sql)?.[1]?.replace(/\s+/g, " ") ?? "";
    const live =
      condition === "_is_deleted = 0"
        ? " live rows"
        : condition === "_sync_version = 0"
          ? " not yet sent back"
          : condition && ` where ${condition}`;
    const list = columns.map((column) => text(column, "name")).join(", ");
    described.push(`${text(row, "name")}: ${text(row, "tbl_name")}(${list})${live}`);
  }
  return described;
}

export async function schemaVersion(): Promise<string | undefined> {
  const row = await queryOne("SELECT value FROM _sync_meta WHERE key = 'schema_version'");
  return row ? text(row, "value") : undefined;
}
