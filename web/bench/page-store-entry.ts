/// <reference types="@journeyapps/wa-sqlite" />
import { IDBBatchAtomicVFS } from "@journeyapps/wa-sqlite/src/examples/IDBBatchAtomicVFS.js";
import { IDBMirrorVFS } from "@journeyapps/wa-sqlite/src/examples/IDBMirrorVFS.js";
import asyncWasmUrl from "@journeyapps/wa-sqlite/dist/wa-sqlite-async.wasm?url";
import jspiWasmUrl from "@journeyapps/wa-sqlite/dist/wa-sqlite-jspi.wasm?url";
import { IdbPageStore } from "@db/engine/idb-page-store";
import { MIGRATIONS } from "@db/migrations/migration-list";
import { splitStatements } from "@db/migrations/run-migrations";
import { createEngine, openInPageStore } from "@db/engine/sqlite-engine";
import { SqlRunner, type SqlParam } from "@db/sql-runner";
import { replaceRows, TableColumns } from "@db/table-columns";
import type { LocalDatabase, SqlValue, Transaction } from "@db/local-database";

/*
 * Loaded into Chromium by page-store.run.ts: opens a company-shaped database (the client's own
 * migrations) in one page-store configuration and times the three writes the client makes most:
 * pulled pages of 500 rows (the sync engine's upserts, 50 rows a statement), a 200-line
 * document saved in one transaction, and reads of single rows after the page cache was emptied.
 */
export interface StoreConfig {
  readonly name: string;
  readonly build: "asyncify" | "jspi";
  readonly store: "batch-atomic" | "mirror" | "batched";
  readonly pragmas: readonly string[];
  /** Set only when the database is new: a store cannot change it once pages exist. */
  readonly pageSize?: number;
}

type PageStoreConstructor = new (name: string, module: object, options: object) => SQLiteVFS;

async function loadModule(build: StoreConfig["build"]): Promise<object> {
  if (build === "jspi") {
    const { default: factory } = await import("@journeyapps/wa-sqlite/dist/wa-sqlite-jspi.mjs");
    return factory({ locateFile: () => jspiWasmUrl });
  }
  const { default: factory } = await import("@journeyapps/wa-sqlite/dist/wa-sqlite-async.mjs");
  return factory({ locateFile: () => asyncWasmUrl });
}

let commitMs = 0;

function adapter(runner: SqlRunner): LocalDatabase {
  const db: LocalDatabase = {
    execSQL: (sql, params) => runner.exec(sql, params as SqlParam[] | undefined),
    queryAll: async <T>(sql: string, params?: readonly SqlValue[]) =>
      (await runner.queryAll(sql, params as SqlParam[] | undefined)) as T[],
    queryOne: async <T>(sql: string, params?: readonly SqlValue[]) =>
      ((await runner.queryAll(sql, params as SqlParam[] | undefined))[0] as T | undefined) ?? null,
    transaction: async (work) => {
      await runner.exec("BEGIN IMMEDIATE");
      try {
        const result = await work(tx);
        const commitStart = performance.now();
        await runner.exec("COMMIT");
        commitMs += performance.now() - commitStart;
        return result;
      } catch (error) {
        await runner.exec("ROLLBACK");
        throw error;
      }
    },
  };
  const tx: Transaction = { ...db, inTransaction: true };
  return db;
}

const stamp = "2026-03-01T09:00:00.000Z";

// IndexedDB transactions the page store opens, counted per measured step.
let idbTransactions = 0;
const openTransaction = IDBDatabase.prototype.transaction;
IDBDatabase.prototype.transaction = function counted(
  this: IDBDatabase,
  ...args: Parameters<IDBDatabase["transaction"]>
) {
  idbTransactions += 1;
  return openTransaction.apply(this, args);
};

function party(n: number) {
  const id = crypto.randomUUID();
  return {
    id,
    name: `Customer ${String(n).padStart(7, "0")}`,
    type: "Customer",
    phone: `024${String(n).padStart(7, "0")}`,
    created_at: stamp,
    updated_at: stamp,
    _sync_status: "synced",
    _sync_version: n + 1,
  };
}

async function timeIt(work: () => Promise<void>): Promise<number> {
  const start = performance.now();
  await work();
  return performance.now() - start;
}

export async function runStoreBench(config: StoreConfig, rows: number, saves: number) {
  const t0 = performance.now();
  const module = await loadModule(config.build);
  const engine = createEngine(module);
  const idbName = `bench-${config.name}-${String(Date.now())}`;
  const Store = (
    config.store === "mirror"
      ? IDBMirrorVFS
      : config.store === "batched"
        ? IdbPageStore
        : IDBBatchAtomicVFS
  ) as PageStoreConstructor;
  const open = async () => {
    const store = new Store(idbName, module, { idbName, lockTimeout: 5_000 });
    const connection = await openInPageStore(engine, store, "bench.db", true);
    const runner = new SqlRunner(connection);
    if (config.pageSize) {
      const [pages] = await runner.queryAll("PRAGMA page_count");
      if (Number(pages?.["page_count"]) === 0)
        await runner.exec(`PRAGMA page_size=${String(config.pageSize)}`);
    }
    for (const pragma of config.pragmas) await runner.exec(pragma);
    return {
      runner,
      close: async () => {
        await runner.finalizeAll();
        await connection.close();
      },
    };
  };
  let { runner, close } = await open();
  for (const migration of MIGRATIONS) {
    for (const statement of splitStatements(migration.sql)) await runner.exec(statement);
  }
  const openMs = performance.now() - t0;
  const settings = await runner.queryAll(
    "SELECT * FROM pragma_journal_mode, pragma_page_size, pragma_locking_mode, pragma_synchronous",
  );

  // Pulled pages: 500 rows per transaction, 50 rows per statement, as the sync engine writes them.
  const db = adapter(runner);
  const columns = new TableColumns();
  const pageTimes: number[] = [];
  let counted = idbTransactions;
  commitMs = 0;
  for (let first = 0; first < rows; first += 500) {
    pageTimes.push(
      await timeIt(() =>
        db.transaction(async (tx) => {
          for (let at = first; at < first + 500; at += 50) {
            const group = Array.from({ length: 50 }, (_, i) => party(at + i));
            await replaceRows(tx, columns, "parties", group);
          }
        }),
      ),
    );
  }

  const idbPerPage = (idbTransactions - counted) / pageTimes.length;
  const pageCommitMs = commitMs / pageTimes.length;
  commitMs = 0;
  counted = idbTransactions;
  // A 200-line document: the document, its lines 40 a statement, the queue row, one transaction.
  const saveTimes: number[] = [];
  for (let s = 0; s < saves; s += 1) {
    const invoiceId = crypto.randomUUID();
    saveTimes.push(
      await timeIt(() =>
        db.transaction(async (tx) => {
          await tx.execSQL(
            "INSERT INTO invoices (id, document_type, invoice_number, party_id, created_by_user_id, invoice_date, subtotal_pesewas, total_pesewas, balance_pesewas, status, created_at, updated_at) VALUES (?, 'SaleInvoice', ?, 'bench-party', 'bench-user', '2026-03-01', 0, 0, 0, 'Draft', ?, ?)",
            [invoiceId, `INV-${String(s)}`, stamp, stamp],
          );
          for (let first = 0; first < 200; first += 40) {
            const values: SqlValue[] = [];
            for (let i = first; i < first + 40; i += 1) {
              values.push(
                crypto.randomUUID(),
                invoiceId,
                `Line ${String(i)}`,
                2,
                4_500,
                9_000,
                stamp,
                stamp,
              );
            }
            await tx.execSQL(
              `INSERT INTO invoice_line_items (id, invoice_id, description, quantity, unit_price_pesewas, total_pesewas, created_at, updated_at) VALUES ${Array.from({ length: 40 }, () => "(?, ?, ?, ?, ?, ?, ?, ?)").join(", ")}`,
              values,
            );
          }
          await tx.execSQL(
            "INSERT INTO _sync_queue (entity_type, entity_id, operation, payload, created_at) VALUES ('invoice', ?, 'create', ?, ?)",
            [invoiceId, JSON.stringify({ id: invoiceId, lines: 200 }).repeat(50), stamp],
          );
        }),
      ),
    );
  }

  const idbPerSave = (idbTransactions - counted) / Math.max(saves, 1);
  const saveCommitMs = commitMs / Math.max(saves, 1);
  // Cold reads: reopen (empty page cache), then 200 single-row reads by random name.
  await close();
  ({ runner, close } = await open());
  const reopenStart = performance.now();
  await runner.queryAll("SELECT COUNT(*) FROM sqlite_master");
  const reopenMs = performance.now() - reopenStart;
  const readStart = performance.now();
  for (let i = 0; i < 200; i += 1) {
    const n = Math.floor(Math.random() * rows);
    await runner.queryAll("SELECT * FROM parties WHERE name = ?", [
      `Customer ${String(n).padStart(7, "0")}`,
    ]);
  }
  const coldReadsMs = performance.now() - readStart;
  await close();
  indexedDB.deleteDatabase(idbName);

  const sorted = (values: number[]) => [...values].sort((a, b) => a - b);
  const median = (values: number[]) => sorted(values)[Math.floor(values.length / 2)] ?? 0;
  const total = pageTimes.reduce((a, b) => a + b, 0);
  return {
    config: config.name,
    settings: settings[0],
    openAndMigrateMs: Math.round(openMs),
    pulledRowsPerSecond: Math.round((rows / total) * 1000),
    pageMedianMs: Math.round(median(pageTimes)),
    idbPerPage,
    pageCommitMs: Math.round(pageCommitMs),
    saveCommitMs: Math.round(saveCommitMs),
    idbPerSave,
    save200LinesMedianMs: Math.round(median(saveTimes)),
    save200LinesAllMs: saveTimes.map((t) => Math.round(t)),
    reopenMs: Math.round(reopenMs),
    coldReads200Ms: Math.round(coldReadsMs),
  };
}

(window as unknown as { storeBench: typeof runStoreBench }).storeBench = runStoreBench;
