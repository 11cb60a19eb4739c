/// <reference types="@journeyapps/wa-sqlite" />
import wasmUrl from "@journeyapps/wa-sqlite/dist/wa-sqlite-async.wasm?url";
import type { StorageNames } from "@db/company-id";
import type { EngineConnection } from "@db/engine/engine-types";
import { IdbPageStore } from "@db/engine/idb-page-store";
import { createEngine, openInPageStore, type SqliteEngine } from "@db/engine/sqlite-engine";

/*
 * The browser engine: wa-sqlite's asynchronous (Asyncify) build, whose `.wasm` Vite emits into
 * `dist/assets/`, with the client's IndexedDB page store (`IdbPageStore`), which writes each
 * SQLite commit in one IndexedDB transaction. It works in Chromium and in WebKitGTK, where OPFS is
 * missing.
 */

const LOCK_TIMEOUT_MS = 5_000;

let engine: Promise<SqliteEngine> | null = null;

async function loadEngine(): Promise<SqliteEngine> {
  try {
    const { default: moduleFactory } =
      await import("@journeyapps/wa-sqlite/dist/wa-sqlite-async.mjs");
    const module: object = await moduleFactory({ locateFile: () => wasmUrl });
    return createEngine(module);
  } catch (error) {
    throw new Error(`Failed to load the SQLite engine: ${messageOf(error)}`, { cause: error });
  }
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** Opens "lumeno_C.db" inside the IndexedDB database "lumeno-C", loading the engine once. */
export async function openEngineConnection(names: StorageNames): Promise<EngineConnection> {
  engine ??= loadEngine();
  const loaded = await engine;
  // The database keeps its lock while open (exclusive locking mode): another page that opens the
  // same company gives up after LOCK_TIMEOUT_MS with "database is locked" instead of waiting.
  const store = new IdbPageStore(names.storageName, loaded.module, {
    idbName: names.storageName,
    lockTimeout: LOCK_TIMEOUT_MS,
  });
  return openInPageStore(loaded, store, names.fileName, true);
}
