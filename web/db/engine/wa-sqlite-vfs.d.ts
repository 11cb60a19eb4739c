// The parts of wa-sqlite's JavaScript page-store base classes that the client's own page store
// uses; the package ships no typings for them.
declare module "@journeyapps/wa-sqlite/src/FacadeVFS.js" {
  import * as VFS from "@journeyapps/wa-sqlite/src/VFS.js";

  /** A view of WebAssembly memory that stays valid when the memory grows. */
  export interface HeapBytes {
    readonly byteLength: number;
    fill(value: number, start?: number): void;
    subarray(begin?: number, end?: number): Uint8Array;
    slice(begin?: number, end?: number): Uint8Array;
    set(source: ArrayLike<number>, offset?: number): void;
  }

  export class FacadeVFS extends VFS.Base {
    constructor(name: string, module: object, options?: object);
    jOpen(
      name: string | null,
      fileId: number,
      flags: number,
      outFlags: DataView,
    ): number | Promise<number>;
    jDelete(name: string, syncDir: number): number | Promise<number>;
    jAccess(name: string, flags: number, result: DataView): number | Promise<number>;
    jClose(fileId: number): number | Promise<number>;
    jRead(fileId: number, data: HeapBytes, offset: number): number | Promise<number>;
    jWrite(fileId: number, data: HeapBytes, offset: number): number | Promise<number>;
    jTruncate(fileId: number, size: number): number | Promise<number>;
    jSync(fileId: number, flags: number): number | Promise<number>;
    jFileSize(fileId: number, size: DataView): number | Promise<number>;
    jLock(fileId: number, lockType: number): number | Promise<number>;
    jUnlock(fileId: number, lockType: number): number | Promise<number>;
    jFileControl(fileId: number, op: number, arg: DataView): number | Promise<number>;
    jDeviceCharacteristics(fileId: number): number | Promise<number>;
    jGetLastError(buffer: Uint8Array): number | Promise<number>;
    getFilename(fileId: number): string;
  }
}

declare module "@journeyapps/wa-sqlite/src/WebLocksMixin.js" {
  import type { FacadeVFS } from "@journeyapps/wa-sqlite/src/FacadeVFS.js";

  export const WebLocksMixin: {
    <T extends typeof FacadeVFS>(base: T): T;
    readonly WRITE_HINT_OP_CODE: number;
  };
}
