/// <reference types="@journeyapps/wa-sqlite" />
import { FacadeVFS, type HeapBytes } from "@journeyapps/wa-sqlite/src/FacadeVFS.js";
import * as VFS from "@journeyapps/wa-sqlite/src/VFS.js";
import { WebLocksMixin } from "@journeyapps/wa-sqlite/src/WebLocksMixin.js";

/*
 * The company database's page store in IndexedDB. Its layout is the one the client has always
 * used, so existing companies open unchanged: the object store "blocks" holds a file's bytes as
 * {path, offset: -byteOffset, version, data} under the key [path, offset, version], and
 * "metadata" holds {name, fileSize, version} per file. A read takes the first block at or after
 * [path, -byteOffset], which is the newest version of the block covering that byte.
 *
 * What it does differently from a write-through store: the pages SQLite writes are kept in
 * memory until SQLite syncs the file, and then written in ONE IndexedDB transaction (strict
 * durability): every page, the removal of its older versions, and the file's new metadata. The
 * requests of that transaction are all issued at once instead of one after another's answer,
 * which is where the time of a commit went (one round trip to the browser's storage per page).
 * Since the transaction is atomic, a crash leaves either the whole commit or none of it, and
 * SQLite reports a commit only after it completed, so a committed write survives a crash or a
 * power cut. The store declares batch-atomic writes, so SQLite keeps its rollback journal in
 * memory; a transaction too large for the page cache falls back to a journal file, which is
 * written (and synced) the same way before the database pages.
 *
 * Data that an earlier store left half-written by a crash (metadata with "pendingVersion") is
 * cleaned up when the file is first locked, as that store did.
 */

interface Metadata {
  readonly name: string;
  readonly fileSize: number;
  readonly version: number;
  readonly pendingVersion?: number;
}

interface Block {
  readonly path: string;
  readonly offset: number;
  readonly version: number;
  readonly data: Uint8Array;
}

/** A write to a journal or temporary file, applied in order at the next sync. */
type FileWrite =
  | {
      readonly kind: "write";
      readonly offset: number;
      readonly data: Uint8Array;
      readonly overwrite: boolean;
    }
  | { readonly kind: "truncate"; readonly size: number };

class StoreFile {
  /** Main database pages written since the last sync, by byte offset. */
  pages = new Map<number, Uint8Array>();
  /** Journal and temporary file writes since the last sync. */
  writes: FileWrite[] = [];
  /** The size the main database was cut to since the last sync. */
  truncateTo: number | null = null;
  /** The file's size including the unsynced writes. */
  size: number;
  /** The in-flight write of the last batch. */
  flushing: Promise<void> | null = null;

  constructor(
    readonly path: string,
    readonly flags: number,
    /** The metadata as IndexedDB holds it. */
    public committed: Metadata,
  ) {
    this.size = committed.fileSize;
  }

  get isMain(): boolean {
    return (this.flags & VFS.SQLITE_OPEN_MAIN_DB) !== 0;
  }

  get hasUnsynced(): boolean {
    return this.pages.size > 0 || this.writes.length > 0 || this.truncateTo !== null;
  }
}

const STORAGE_VERSION = 6;

function settled<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error("IndexedDB request failed"));
  });
}

function completed(tx: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onabort = () => reject(tx.error ?? new Error("IndexedDB transaction aborted"));
  });
}

function openStorage(name: string): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(name, STORAGE_VERSION);
    request.onupgradeneeded = (event) => {
      if (event.oldVersion !== 0) {
        request.transaction?.abort();
        reject(
          new Error(`The page store ${name} has an unknown layout (${String(event.oldVersion)})`),
        );
        return;
      }
      request.result.createObjectStore("blocks", { keyPath: ["path", "offset", "version"] });
      request.result.createObjectStore("metadata", { keyPath: "name" });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error(`Could not open ${name}`));
  });
}

/** Every version of the block at one byte offset. */
function blockVersions(path: string, offset: number): IDBKeyRange {
  return IDBKeyRange.bound([path, -offset, -Infinity], [path, -offset, Infinity]);
}

const LockingFacade = WebLocksMixin(FacadeVFS);

export class IdbPageStore extends LockingFacade {
  readonly #files = new Map<number, StoreFile>();
  readonly #ready: Promise<IDBDatabase>;
  #lastError: unknown = null;
  /** The transaction of the last block read, reused while IndexedDB keeps it active. */
  #reading: IDBTransaction | null = null;

  constructor(name: string, module: object, options: { idbName: string; lockTimeout: number }) {
    super(name, module, options);
    this.#ready = openStorage(options.idbName);
    this.#ready.catch(() => undefined); // reported by isReady
  }

  override async isReady(): Promise<boolean> {
    await super.isReady();
    await this.#ready;
    return true;
  }

  override async close(): Promise<void> {
    (await this.#ready).close();
  }

  override getFilename(fileId: number): string {
    // The lock names: the same as the earlier store's, so two versions of the client exclude
    // each other too.
    return `IDB(${this.name}):${this.#file(fileId).path}`;
  }

  #file(fileId: number): StoreFile {
    const file = this.#files.get(fileId);
    if (!file) throw new Error(`Unknown file ${String(fileId)}`);
    return file;
  }

  #fail(error: unknown, code: number): number {
    this.#lastError = error;
    return code;
  }

  async #read<T>(
    store: "blocks" | "metadata",
    query: IDBValidKey | IDBKeyRange,
  ): Promise<T | undefined> {
    const db = await this.#ready;
    return (await settled(db.transaction(store, "readonly").objectStore(store).get(query))) as
      T | undefined;
  }

  /**
   * Reads the block at or after `query`'s lower bound. SQLite reads the pages of a query one
   * after another, asking for the next as soon as the last has arrived, that is, within the last
   * read's success event while its transaction is still active: the read is then made in that
   * transaction instead of a new one for every page (in Chromium, about 40 % less waiting per
   * page). A transaction that has finished (or gone inactive) is replaced by a new one. Writes are
   * not affected: a read that follows a write waits for the write's transaction, which IndexedDB
   * starts only after the reads before it finished.
   */
  async #readBlock(query: IDBKeyRange): Promise<Block | undefined> {
    const db = await this.#ready;
    let request: IDBRequest | null = null;
    if (this.#reading) {
      try {
        request = this.#reading.objectStore("blocks").get(query);
      } catch (error) {
        if (!isFinished(error)) throw error;
        this.#reading = null;
      }
    }
    if (!request) {
      const tx = db.transaction("blocks", "readonly");
      const forget = () => {
        if (this.#reading === tx) this.#reading = null;
      };
      tx.addEventListener("complete", forget);
      tx.addEventListener("abort", forget);
      this.#reading = tx;
      request = tx.objectStore("blocks").get(query);
    }
    return (await settled(request)) as Block | undefined;
  }

  async #change(work: (blocks: IDBObjectStore, metadata: IDBObjectStore) => void): Promise<void> {
    const db = await this.#ready;
    const tx = db.transaction(["blocks", "metadata"], "readwrite", { durability: "strict" });
    const done = completed(tx);
    work(tx.objectStore("blocks"), tx.objectStore("metadata"));
    await done;
  }

  override async jOpen(
    name: string | null,
    fileId: number,
    flags: number,
    outFlags: DataView,
  ): Promise<number> {
    try {
      const path = new URL(name ?? Math.random().toString(36).slice(2), "file://").pathname;
      let metadata = await this.#read<Metadata>("metadata", path);
      if (!metadata && flags & VFS.SQLITE_OPEN_CREATE) {
        const created: Metadata = { name: path, fileSize: 0, version: 0 };
        await this.#change((_, store) => store.put(created));
        metadata = created;
      }
      if (!metadata) throw new Error(`File ${path} not found`);
      this.#files.set(fileId, new StoreFile(path, flags, metadata));
      outFlags.setInt32(0, flags, true);
      return VFS.SQLITE_OK;
    } catch (error) {
      return this.#fail(error, VFS.SQLITE_CANTOPEN);
    }
  }

  override async jDelete(name: string): Promise<number> {
    try {
      const path = new URL(name, "file://").pathname;
      await this.#change((blocks, metadata) => {
        blocks.delete(IDBKeyRange.bound([path, -Infinity], [path, Infinity]));
        metadata.delete(path);
      });
      return VFS.SQLITE_OK;
    } catch (error) {
      return this.#fail(error, VFS.SQLITE_IOERR_DELETE);
    }
  }

  override async jAccess(name: string, _flags: number, result: DataView): Promise<number> {
    try {
      const path = new URL(name, "file://").pathname;
      result.setInt32(0, (await this.#read("metadata", path)) ? 1 : 0, true);
      return VFS.SQLITE_OK;
    } catch (error) {
      return this.#fail(error, VFS.SQLITE_IOERR_ACCESS);
    }
  }

  override async jClose(fileId: number): Promise<number> {
    try {
      const file = this.#file(fileId);
      await this.#sync(file);
      this.#files.delete(fileId);
      if (file.flags & VFS.SQLITE_OPEN_DELETEONCLOSE) {
        await this.#change((blocks, metadata) => {
          blocks.delete(IDBKeyRange.bound([file.path, -Infinity], [file.path, Infinity]));
          metadata.delete(file.path);
        });
      }
      return VFS.SQLITE_OK;
    } catch (error) {
      return this.#fail(error, VFS.SQLITE_IOERR_CLOSE);
    }
  }

  override async jRead(fileId: number, data: HeapBytes, offset: number): Promise<number> {
    try {
      const file = this.#file(fileId);
      if (file.isMain) {
        if (file.pages.size > 0 && readUnsynced(file.pages, data, offset)) return VFS.SQLITE_OK;
      } else {
        await this.#sync(file); // journals are read back rarely (a rollback): write them out first
      }
      if (file.flushing) await file.flushing;
      let done = 0;
      while (done < data.byteLength) {
        const at = offset + done;
        const block =
          at < file.size
            ? await this.#readBlock(IDBKeyRange.bound([file.path, -at], [file.path, Infinity]))
            : undefined;
        const start = block ? -block.offset : 0;
        if (!block || block.path !== file.path || start + block.data.byteLength <= at) {
          data.fill(0, done);
          return VFS.SQLITE_IOERR_SHORT_READ;
        }
        const count = Math.min(block.data.byteLength - (at - start), data.byteLength - done);
        data.set(block.data.subarray(at - start, at - start + count), done);
        done += count;
      }
      return VFS.SQLITE_OK;
    } catch (error) {
      return this.#fail(error, VFS.SQLITE_IOERR_READ);
    }
  }

  override jWrite(fileId: number, data: HeapBytes, offset: number): number {
    try {
      const file = this.#file(fileId);
      const bytes = data.slice();
      if (file.isMain) file.pages.set(offset, bytes);
      else file.writes.push({ kind: "write", offset, data: bytes, overwrite: offset < file.size });
      file.size = Math.max(file.size, offset + bytes.byteLength);
      return VFS.SQLITE_OK;
    } catch (error) {
      return this.#fail(error, VFS.SQLITE_IOERR_WRITE);
    }
  }

  override jTruncate(fileId: number, size: number): number {
    try {
      const file = this.#file(fileId);
      if (size >= file.size) return VFS.SQLITE_OK;
      if (file.isMain) {
        for (const offset of file.pages.keys()) if (offset >= size) file.pages.delete(offset);
        file.truncateTo = Math.min(file.truncateTo ?? size, size);
      } else {
        file.writes.push({ kind: "truncate", size });
      }
      file.size = size;
      return VFS.SQLITE_OK;
    } catch (error) {
      return this.#fail(error, VFS.SQLITE_IOERR_TRUNCATE);
    }
  }

  override async jSync(fileId: number): Promise<number> {
    try {
      await this.#sync(this.#file(fileId));
      return VFS.SQLITE_OK;
    } catch (error) {
      return this.#fail(error, VFS.SQLITE_IOERR_FSYNC);
    }
  }

  override jFileSize(fileId: number, size: DataView): number {
    try {
      size.setBigInt64(0, BigInt(this.#file(fileId).size), true);
      return VFS.SQLITE_OK;
    } catch (error) {
      return this.#fail(error, VFS.SQLITE_IOERR_FSTAT);
    }
  }

  override async jLock(fileId: number, lockType: number): Promise<number> {
    const result = await super.jLock(fileId, lockType);
    if (result !== VFS.SQLITE_OK || lockType !== VFS.SQLITE_LOCK_SHARED) return result;
    try {
      // Another page may have changed the file since this one last held a lock.
      const file = this.#file(fileId);
      if (file.flushing) await file.flushing;
      const metadata = (await this.#read<Metadata>("metadata", file.path)) ?? file.committed;
      file.committed =
        metadata.pendingVersion === undefined ? metadata : await this.#recover(metadata);
      if (!file.hasUnsynced) file.size = file.committed.fileSize;
      return VFS.SQLITE_OK;
    } catch (error) {
      return this.#fail(error, VFS.SQLITE_IOERR_LOCK);
    }
  }

  /** Removes the blocks of a transaction an earlier store did not finish. */
  async #recover(metadata: Metadata): Promise<Metadata> {
    console.warn(
      `Removing the unfinished write ${String(metadata.pendingVersion)} of ${metadata.name}`,
    );
    const clean: Metadata = {
      name: metadata.name,
      fileSize: metadata.fileSize,
      version: metadata.version,
    };
    const db = await this.#ready;
    const tx = db.transaction(["blocks", "metadata"], "readwrite", { durability: "strict" });
    const done = completed(tx);
    const cursor = tx
      .objectStore("blocks")
      .openCursor(IDBKeyRange.bound([metadata.name, -Infinity], [metadata.name, Infinity]));
    cursor.onsuccess = () => {
      const at = cursor.result;
      if (!at) {
        tx.objectStore("metadata").put(clean);
        return;
      }
      if ((at.value as Block).version < metadata.version) at.delete();
      at.continue();
    };
    await done;
    return clean;
  }

  override async jUnlock(fileId: number, lockType: number): Promise<number> {
    if (lockType === VFS.SQLITE_LOCK_NONE) {
      try {
        await this.#sync(this.#file(fileId));
      } catch (error) {
        return this.#fail(error, VFS.SQLITE_IOERR_UNLOCK);
      }
    }
    return super.jUnlock(fileId, lockType);
  }

  override jFileControl(fileId: number, op: number, arg: DataView): number | Promise<number> {
    const file = this.#files.get(fileId);
    if (file?.isMain) {
      switch (op) {
        case VFS.SQLITE_FCNTL_PRAGMA:
          // The page size is fixed once the database has pages.
          if (pragmaName(arg) === "page_size" && pragmaValue(arg) && file.size > 0) {
            return VFS.SQLITE_ERROR;
          }
          break;
        case VFS.SQLITE_FCNTL_SYNC:
          // Start writing now; jSync waits for it.
          this.#startFlush(file);
          break;
        case VFS.SQLITE_FCNTL_BEGIN_ATOMIC_WRITE:
        case VFS.SQLITE_FCNTL_COMMIT_ATOMIC_WRITE:
          // Nothing reaches IndexedDB before the sync, and the sync writes the batch atomically.
          return VFS.SQLITE_OK;
        case VFS.SQLITE_FCNTL_ROLLBACK_ATOMIC_WRITE:
          file.pages.clear();
          file.truncateTo = null;
          file.size = file.committed.fileSize;
          return VFS.SQLITE_OK;
      }
    }
    return super.jFileControl(fileId, op, arg);
  }

  override jDeviceCharacteristics(): number {
    return VFS.SQLITE_IOCAP_BATCH_ATOMIC | VFS.SQLITE_IOCAP_UNDELETABLE_WHEN_OPEN;
  }

  override jGetLastError(buffer: Uint8Array): number {
    if (this.#lastError) {
      const message =
        this.#lastError instanceof Error ? this.#lastError.message : String(this.#lastError);
      const { written } = new TextEncoder().encodeInto(
        message,
        buffer.subarray(0, buffer.byteLength - 1),
      );
      buffer[written] = 0;
    }
    return VFS.SQLITE_OK;
  }

  async #sync(file: StoreFile): Promise<void> {
    this.#startFlush(file);
    const flushing = file.flushing;
    if (!flushing) return;
    try {
      await flushing;
    } finally {
      if (file.flushing === flushing) file.flushing = null;
    }
  }

  /** Takes the unsynced writes as one batch and writes it after the batch before it. */
  #startFlush(file: StoreFile): void {
    if (!file.hasUnsynced) return;
    const batch = {
      pages: file.pages,
      writes: file.writes,
      truncateTo: file.truncateTo,
      size: file.size,
    };
    file.pages = new Map();
    file.writes = [];
    file.truncateTo = null;
    const previous = file.flushing ?? Promise.resolve();
    const flushing = previous
      .then(() => this.#writeBatch(file, batch))
      .catch((error: unknown) => {
        // The batch is lost as a whole: SQLite rolls its transaction back and reads the file
        // as last committed.
        file.pages.clear();
        file.writes = [];
        file.truncateTo = null;
        file.size = file.committed.fileSize;
        throw error;
      });
    file.flushing = flushing;
  }

  async #writeBatch(
    file: StoreFile,
    batch: {
      pages: Map<number, Uint8Array>;
      writes: FileWrite[];
      truncateTo: number | null;
      size: number;
    },
  ): Promise<void> {
    const db = await this.#ready;
    const { path } = file;
    const version = file.isMain ? file.committed.version - 1 : file.committed.version;
    const metadata: Metadata = { name: path, fileSize: batch.size, version };
    const tx = db.transaction(["blocks", "metadata"], "readwrite", { durability: "strict" });
    const done = completed(tx);
    const blocks = tx.objectStore("blocks");
    try {
      if (batch.truncateTo !== null) {
        blocks.delete(IDBKeyRange.bound([path, -Infinity], [path, -batch.truncateTo, Infinity]));
      }
      for (const [offset, data] of batch.pages) {
        blocks.delete(blockVersions(path, offset));
        blocks.put({ path, offset: -offset, version, data } satisfies Block);
      }
      for (const write of batch.writes) {
        if (write.kind === "truncate") {
          blocks.delete(IDBKeyRange.bound([path, -Infinity], [path, -write.size, Infinity]));
          continue;
        }
        const existing = write.overwrite
          ? ((await settled(
              blocks.get(IDBKeyRange.bound([path, -write.offset], [path, Infinity])),
            )) as Block | undefined)
          : undefined;
        if (
          existing?.path === path &&
          -existing.offset + existing.data.byteLength >= write.offset + write.data.byteLength
        ) {
          existing.data.set(write.data, write.offset + existing.offset);
          blocks.put(existing);
        } else {
          blocks.put({ path, offset: -write.offset, version, data: write.data } satisfies Block);
        }
      }
      tx.objectStore("metadata").put(metadata);
    } catch (error) {
      tx.abort();
      await done.catch(() => undefined);
      throw error;
    }
    await done;
    file.committed = metadata;
  }
}

/** Copies a read from the pages written since the last sync; false when they do not hold it. */
function readUnsynced(pages: Map<number, Uint8Array>, data: HeapBytes, offset: number): boolean {
  const exact = pages.get(offset);
  if (exact && exact.byteLength >= data.byteLength) {
    data.set(exact.subarray(0, data.byteLength));
    return true;
  }
  for (const [start, page] of pages) {
    if (start <= offset && offset + data.byteLength <= start + page.byteLength) {
      data.set(page.subarray(offset - start, offset - start + data.byteLength));
      return true;
    }
  }
  return false;
}

/** Whether a request failed only because its transaction is no longer active. */
function isFinished(error: unknown): boolean {
  return (
    error instanceof DOMException &&
    (error.name === "TransactionInactiveError" || error.name === "InvalidStateError")
  );
}

function pragmaName(arg: DataView): string | null {
  return cString(arg, 4)?.toLowerCase() ?? null;
}

function pragmaValue(arg: DataView): string | null {
  return cString(arg, 8);
}

function cString(arg: DataView, at: number): string | null {
  const pointer = arg.getUint32(at, true);
  if (!pointer) return null;
  const bytes = new Uint8Array(arg.buffer, pointer);
  return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
}
