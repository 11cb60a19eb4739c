import { ENTITIES, type EntityType } from "@db/contract/entities.generated";
import { SYNC_COLUMN_LIST } from "@db/migrations/sync-columns";

/*
 * The entity tables, made and grown from the entity contract: each field's column carries the
 * schema version that added it. A table is created, with the columns of its first version, in
 * the version the contract gives the entity; every later column is one ALTER TABLE in its own
 * version, so a field added to the contract with the next version number is its migration.
 */

interface Column {
  name: string;
  type: string;
  notNull: boolean;
  default: string | null;
  references: string | null;
}

function ownColumns(type: EntityType, version: number): Column[] {
  const columns: Column[] = [];
  for (const field of ENTITIES[type].fields) {
    if (!("local" in field) || field.since !== version) continue;
    columns.push({ name: field.column, ...field.local });
  }
  return columns;
}

function declaration(column: Column): string {
  return [
    `${column.name} ${column.type}`,
    column.notNull ? " NOT NULL" : "",
    column.default === null ? "" : ` DEFAULT ${column.default}`,
    column.references === null ? "" : ` REFERENCES ${column.references}`,
  ].join("");
}

/** The bookkeeping columns of every table made from the contract; a table of lines has no sync ones. */
function stampColumns(type: EntityType): string[] {
  const stamps = ["created_at TEXT NOT NULL", "updated_at TEXT NOT NULL"];
  return ENTITIES[type].lineOf === null ? [...stamps, ...SYNC_COLUMN_LIST] : stamps;
}

const TYPES = Object.keys(ENTITIES) as EntityType[];

/** The newest version any field of the contract asks for. */
export const LATEST_ENTITY_VERSION = Math.max(
  ...TYPES.flatMap((type) => ENTITIES[type].fields.map((f) => ("since" in f ? f.since : 1))),
);

/** What `version` does to the entity tables: the tables it makes, then the columns it adds. */
export function entityStatements(version: number): string {
  const creates = TYPES.filter((type) => ENTITIES[type].since === version).map((type) => {
    const columns = [
      "id TEXT PRIMARY KEY",
      ...ownColumns(type, version).map(declaration),
      ...stampColumns(type),
    ];
    return `CREATE TABLE IF NOT EXISTS ${ENTITIES[type].table} (\n  ${columns.join(",\n  ")}\n);`;
  });
  const alters = TYPES.filter((type) => ENTITIES[type].since < version).flatMap((type) =>
    ownColumns(type, version).map(
      (column) => `ALTER TABLE ${ENTITIES[type].table} ADD COLUMN ${declaration(column)};`,
    ),
  );
  return [...creates, ...alters].join("\n");
}

/**
 * The columns of each entity table after every migration, in their physical order, each as
 * "name TYPE [PRIMARY KEY] [NOT NULL] [DEFAULT x]" (SQLite's own account of a column).
 */
export function entityTableColumns(): Record<string, string[]> {
  const tables: Record<string, string[]> = {};
  for (const type of TYPES) {
    const entity = ENTITIES[type];
    const described = (version: number) =>
      ownColumns(type, version).map((column) => declaration({ ...column, references: null }));
    const later: string[] = [];
    for (let version = entity.since + 1; version <= LATEST_ENTITY_VERSION; version++) {
      later.push(...described(version));
    }
    tables[entity.table] = [
      "id TEXT PRIMARY KEY",
      ...described(entity.since),
      ...stampColumns(type),
      ...later,
    ];
  }
  return tables;
}
