// @vitest-environment node
import { readFileSync } from "node:fs";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, execSQL, initDatabase, queryAll } from "@db/database";
import {
  EXPECTED_COLUMNS,
  EXPECTED_FOREIGN_KEYS,
  EXPECTED_INDEXES,
} from "@db/migrations/expected-schema";
import { CURRENT_SCHEMA_VERSION, MIGRATIONS } from "@db/migrations/migration-list";
import { runMigrations, splitStatements } from "@db/migrations/run-migrations";
import { resetMemoryStores } from "@db/testing/memory-engine";
import {
  columnsOf,
  foreignKeys,
  indexes,
  schemaVersion,
  tableNames,
} from "@db/testing/schema-inspection";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

const TABLES = Object.keys(EXPECTED_COLUMNS);
const CURRENT = String(CURRENT_SCHEMA_VERSION);
const LATER = String(CURRENT_SCHEMA_VERSION + 1);

/** The versions after `version`, up to the current one, as the runner records them. */
function versionsAfter(version: number): string[] {
  return MIGRATIONS.filter((m) => m.version > version).map((m) => String(m.version));
}

let warnings: string[];
beforeEach(async () => {
  resetMemoryStores();
  warnings = [];
  vi.spyOn(console, "warn").mockImplementation((message: unknown) => {
    warnings.push(String(message));
  });
  await initDatabase("company-a");
});
afterEach(async () => {
  await closeDatabase();
  vi.restoreAllMocks();
});

/** Runs migrations 1..version by hand, as an older client would have left the database. */
async function databaseAtVersion(version: number): Promise<void> {
  for (const migration of MIGRATIONS.filter((m) => m.version <= version)) {
    for (const statement of splitStatements(migration.sql)) await execSQL(statement);
  }
  await execSQL(
    "CREATE TABLE IF NOT EXISTS _sync_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
  );
  await execSQL("INSERT OR REPLACE INTO _sync_meta VALUES ('schema_version', ?)", [
    String(version),
  ]);
}

/** Records every schema_version the runner writes, in order. */
async function logVersionWrites(): Promise<void> {
  await execSQL(`
    CREATE TABLE version_log (value TEXT);
    CREATE TRIGGER log_version AFTER INSERT ON _sync_meta WHEN NEW.key = 'schema_version'
    BEGIN INSERT INTO version_log VALUES (NEW.value); END`);
}

async function versionWrites(): Promise<string[]> {
  return (await queryAll("SELECT value FROM version_log ORDER BY rowid")).map((r) =>
    String(r["value"]),
  );
}

describe("a new company database", () => {
  beforeEach(async () => {
    await runMigrations();
  });

  it("ends with fifteen tables (sqlite_sequence included) and the current schema_version", async () => {
    const tables = await tableNames();
    expect(tables).toHaveLength(15);
    expect(tables.sort()).toEqual([...TABLES, "sqlite_sequence"].sort());
    await expect(schemaVersion()).resolves.toBe(CURRENT);
  });

  it.each(TABLES)("has every column of %s in the required order and declaration", async (table) => {
    await expect(columnsOf(table)).resolves.toEqual(EXPECTED_COLUMNS[table]);
  });

  it("has the twenty-eight indexes, partial where required", async () => {
    await expect(indexes()).resolves.toEqual(EXPECTED_INDEXES);
  });

  it("has the required foreign keys", async () => {
    await expect(foreignKeys(TABLES)).resolves.toEqual(EXPECTED_FOREIGN_KEYS);
  });

  it("counts _sync_queue ids with AUTOINCREMENT", async () => {
    const [create] = await queryAll("SELECT sql FROM sqlite_master WHERE name = '_sync_queue'");
    expect(String(create?.["sql"])).toContain("INTEGER PRIMARY KEY AUTOINCREMENT");
  });

  it("removes an invoice's lines when the invoice row is deleted or replaced", async () => {
    const invoice = (id: string) =>
      execSQL(
        "INSERT OR REPLACE INTO invoices (id, document_type, invoice_number, party_id, " +
          "invoice_date, created_by_user_id, created_at, updated_at) " +
          "VALUES (?, 'SaleInvoice', 'INV-1', 'p1', '2026-01-05', 'u1', 'now', 'now')",
        [id],
      );
    const line = (id: string) =>
      execSQL(
        "INSERT INTO invoice_line_items (id, invoice_id, description, quantity, " +
          "unit_price_pesewas, created_at, updated_at) VALUES (?, 'i1', 'Rice', 1, 500, 'now', 'now')",
        [id],
      );
    await invoice("i1");
    await line("l1");
    await invoice("i1");
    await expect(queryAll("SELECT id FROM invoice_line_items")).resolves.toEqual([]);
    await line("l2");
    await execSQL("DELETE FROM invoices WHERE id = 'i1'");
    await expect(queryAll("SELECT id FROM invoice_line_items")).resolves.toEqual([]);
  });

  it("logs no warning", () => {
    expect(warnings).toEqual([]);
  });
});

describe("runMigrations on existing databases", () => {
  it("has one migration for every version up to the current one, which is 10 or later", () => {
    expect(MIGRATIONS.map((m) => m.version)).toEqual(
      Array.from({ length: CURRENT_SCHEMA_VERSION }, (_, i) => i + 1),
    );
    expect(CURRENT_SCHEMA_VERSION).toBeGreaterThanOrEqual(10);
  });

  it("brings a version-10 database in use to a new one's schema, changing none of its columns", async () => {
    const inUse = JSON.parse(
      readFileSync(new URL("../testing/schema-version-10.json", import.meta.url), "utf8"),
    ) as { objects: { sql: string }[] };
    for (const { sql } of inUse.objects) await execSQL(sql);
    await execSQL("INSERT INTO _sync_meta VALUES ('schema_version', '10')");
    const before = new Map<string, string[]>();
    for (const table of TABLES) before.set(table, await columnsOf(table));
    await runMigrations();
    for (const table of TABLES) {
      const after = await columnsOf(table);
      const kept = before.get(table) ?? [];
      expect(after.slice(0, kept.length), table).toEqual(kept);
      expect(after, table).toEqual(EXPECTED_COLUMNS[table]);
    }
    await expect(indexes()).resolves.toEqual(EXPECTED_INDEXES);
    await expect(schemaVersion()).resolves.toBe(CURRENT);
    expect(warnings).toEqual([]);
  });

  it.each([CURRENT, LATER])("runs no statement when schema_version is %s", async (version) => {
    await runMigrations();
    await execSQL("DROP INDEX idx_parties_name");
    await execSQL("UPDATE _sync_meta SET value = ? WHERE key = 'schema_version'", [version]);
    await logVersionWrites();
    await runMigrations();
    await expect(versionWrites()).resolves.toEqual([]);
    await expect(schemaVersion()).resolves.toBe(version);
    expect((await indexes()).some((index) => index.startsWith("idx_parties_name"))).toBe(false);
  });

  it("opens a database from a later version and leaves its data alone", async () => {
    await runMigrations();
    await execSQL(`
      UPDATE _sync_meta SET value = '${LATER}' WHERE key = 'schema_version';
      CREATE TABLE from_the_future (x);
      INSERT INTO from_the_future VALUES ('kept')`);
    await closeDatabase();
    await initDatabase("company-a");
    await runMigrations();
    await expect(schemaVersion()).resolves.toBe(LATER);
    await expect(queryAll("SELECT x FROM from_the_future")).resolves.toEqual([{ x: "kept" }]);
  });

  it("runs version 4 onwards only on a version-3 database, recording each in turn", async () => {
    await databaseAtVersion(3);
    await execSQL("DROP INDEX idx_parties_name"); // would come back if version 1 ran again
    await logVersionWrites();
    await runMigrations();
    await expect(versionWrites()).resolves.toEqual(versionsAfter(3));
    expect((await indexes()).some((index) => index.startsWith("idx_parties_name"))).toBe(false);
    await expect(columnsOf("invoices")).resolves.toEqual(EXPECTED_COLUMNS["invoices"]);
    await expect(tableNames()).resolves.toContain("expenses");
    expect(warnings).toEqual([]);
  });

  it("moves the stock a version-9 device pulled into the items' current stock", async () => {
    await databaseAtVersion(9);
    const item = (id: string, stock: number, version: number) =>
      execSQL(
        `INSERT INTO items (id, name, type, sale_price_pesewas, opening_stock, created_at,
           updated_at, _sync_version) VALUES (?, ?, 'Product', 100, ?, 'x', 'x', ?)`,
        [id, id, stock, version],
      );
    await item("pulled", 12, 3);
    await item("made-here", 5, 0);
    await runMigrations();
    await expect(
      queryAll("SELECT id, opening_stock, current_stock FROM items ORDER BY id"),
    ).resolves.toEqual([
      { id: "made-here", opening_stock: 5, current_stock: null },
      { id: "pulled", opening_stock: 12, current_stock: 12 },
    ]);
  });

  it("completes an interrupted version 4 with one warning per existing column", async () => {
    await databaseAtVersion(3);
    const version4 = splitStatements(MIGRATIONS[3]?.sql ?? "");
    for (const statement of version4) await execSQL(statement); // all of 4 ran, its record did not
    await logVersionWrites();
    await runMigrations();
    const alters = version4.filter((statement) => statement.startsWith("ALTER TABLE"));
    expect(alters).toHaveLength(13);
    expect(warnings).toEqual(
      alters.map(
        (statement) => `[migrations] Skipping (already applied): ${statement.slice(0, 80)}`,
      ),
    );
    await expect(versionWrites()).resolves.toEqual(versionsAfter(3));
    await expect(columnsOf("payments")).resolves.toEqual(EXPECTED_COLUMNS["payments"]);
  });

  it("stops at another failure with SQLite's error and keeps the last version fully applied", async () => {
    await databaseAtVersion(3);
    await execSQL("CREATE VIEW exchange_rates AS SELECT 1 AS id");
    await expect(runMigrations()).rejects.toThrow("views may not be indexed");
    await expect(schemaVersion()).resolves.toBe("3");
  });

  it("refuses an unreadable schema_version", async () => {
    await databaseAtVersion(1);
    await execSQL("UPDATE _sync_meta SET value = 'six' WHERE key = 'schema_version'");
    await expect(runMigrations()).rejects.toThrow(
      'The local database has an unreadable schema_version: "six"',
    );
  });

  it("shares one run between simultaneous callers", async () => {
    await Promise.all([runMigrations(), runMigrations()]);
    expect(warnings).toEqual([]);
    await expect(schemaVersion()).resolves.toBe(CURRENT);
  });
});

describe("a change of company during a run", () => {
  it("stops the run instead of writing to the next company's database", async () => {
    const run = runMigrations();
    await initDatabase("company-b");
    await expect(run).rejects.toThrow("The local database was closed while it was being migrated");
    await expect(tableNames()).resolves.toEqual([]);
  });
});

describe("splitStatements", () => {
  it("splits at every ';', trims and drops empty pieces, keeping comments with what follows", () => {
    expect(splitStatements(" a ;\n-- note\nb;; ;c")).toEqual(["a", "-- note\nb", "c"]);
  });
});
