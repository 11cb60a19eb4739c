/// <reference types="@journeyapps/wa-sqlite" />
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { MemoryAsyncVFS } from "@journeyapps/wa-sqlite/src/examples/MemoryAsyncVFS.js";
import moduleFactory from "@journeyapps/wa-sqlite/dist/wa-sqlite-async.mjs";
import type { StorageNames } from "@db/company-id";
import type { EngineConnection } from "@db/engine/engine-types";
import { createEngine, openInPageStore, type SqliteEngine } from "@db/engine/sqlite-engine";

/*
 * The engine for unit tests in Node: the same asynchronous wa-sqlite build as the browser, with an
 * in-memory page store per storage name instead of IndexedDB. Stores outlive their connections,
 * so closing and reopening a company finds its data again, as in the browser; `resetMemoryStores`
 * forgets them all between tests.
 */
type MemoryPageStoreConstructor = new (name: string, module: object) => SQLiteVFS & MemoryFiles;
interface MemoryFiles {
  mapNameToFile: Map<string, { pathname: string; flags: number; size: number; data: ArrayBuffer }>;
}
const MemoryPageStore: MemoryPageStoreConstructor = MemoryAsyncVFS;

let engine: Promise<SqliteEngine> | null = null;
const stores = new Map<string, SQLiteVFS & MemoryFiles>();
let opened = 0;
let open = 0;

async function loadEngine(): Promise<SqliteEngine> {
  const wasmPath = createRequire(import.meta.url).resolve(
    "@journeyapps/wa-sqlite/dist/wa-sqlite-async.wasm",
  );
  const wasmBinary = await readFile(wasmPath);
  return createEngine(await moduleFactory({ wasmBinary }));
}

async function engineLoaded(): Promise<SqliteEngine> {
  engine ??= loadEngine();
  return engine;
}

async function storeFor(name: string): Promise<SQLiteVFS & MemoryFiles> {
  const loaded = await engineLoaded();
  let store = stores.get(name);
  if (!store) {
    store = new MemoryPageStore(name, loaded.module);
    stores.set(name, store);
  }
  return store;
}

export async function openEngineConnection(names: StorageNames): Promise<EngineConnection> {
  const store = await storeFor(names.storageName);
  const connection = await openInPageStore(await engineLoaded(), store, names.fileName, false);
  opened += 1;
  open += 1;
  return {
    ...connection,
    close: async () => {
      open -= 1;
      await connection.close();
    },
  };
}

/** How many connections were ever opened, and how many are open now. */
export function connectionCounts(): { opened: number; open: number } {
  return { opened, open };
}

/** Puts raw bytes in place of a company's database file, as a damaged store would hold. */
export async function writeRawFile(names: StorageNames, bytes: Uint8Array): Promise<void> {
  const store = await storeFor(names.storageName);
  const pathname = `/${names.fileName}`;
  const data = new ArrayBuffer(bytes.byteLength);
  new Uint8Array(data).set(bytes);
  store.mapNameToFile.set(pathname, { pathname, flags: 0, size: bytes.byteLength, data });
}

/** A copy of the bytes a company's database file holds in its store, or null when it has none. */
export async function readRawFile(names: StorageNames): Promise<Uint8Array | null> {
  const file = (await storeFor(names.storageName)).mapNameToFile.get(`/${names.fileName}`);
  return file ? new Uint8Array(file.data.slice(0, file.size)) : null;
}

export function resetMemoryStores(): void {
  stores.clear();
  opened = 0;
  open = 0;
}
