/// <reference types="@journeyapps/wa-sqlite" />
import type { StorageNames } from "@db/company-id";

/** One open SQLite connection of the WebAssembly engine, and how to let go of it. */
export interface EngineConnection {
  readonly sqlite3: SQLiteAPI;
  /** The connection pointer that every `sqlite3` call takes. */
  readonly db: number;
  /** Closes the connection and releases its page store. */
  close(): Promise<void>;
}

/** Opens the SQLite file of one company inside that company's own page store. */
export type OpenEngineConnection = (names: StorageNames) => Promise<EngineConnection>;
