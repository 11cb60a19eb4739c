import { Factory } from "@journeyapps/wa-sqlite";
import type { EngineConnection } from "@db/engine/engine-types";

/**
 * The loaded WebAssembly module and the JavaScript API built on it. One per page: the
 * asynchronous (Asyncify) build cannot run two calls at once, which the statement chain of
 * `@db/database` guarantees for every connection made from this engine.
 */
export interface SqliteEngine {
  readonly module: object;
  readonly sqlite3: SQLiteAPI;
}

export function createEngine(module: object): SqliteEngine {
  return { module, sqlite3: Factory(module) };
}

/**
 * Makes `store` the engine's default page store and opens `fileName` in it (created when
 * missing). The returned connection's `close` closes the SQLite connection, then the store.
 */
export async function openInPageStore(
  engine: SqliteEngine,
  store: SQLiteVFS,
  fileName: string,
  releaseStore: boolean,
): Promise<EngineConnection> {
  await store.isReady();
  engine.sqlite3.vfs_register(store, true);
  let db: number;
  try {
    db = await engine.sqlite3.open_v2(fileName);
  } catch (error) {
    if (releaseStore) await store.close();
    throw error;
  }
  return {
    sqlite3: engine.sqlite3,
    db,
    close: async () => {
      try {
        await engine.sqlite3.close(db);
      } finally {
        if (releaseStore) await store.close();
      }
    },
  };
}
