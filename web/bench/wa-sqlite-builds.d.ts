// The two parts of wa-sqlite that the page-store benchmark compares and the package's own types
// leave out: the JSPI build and the mirroring IndexedDB store.
declare module "@journeyapps/wa-sqlite/dist/wa-sqlite-jspi.mjs" {
  export default function ModuleFactory(config?: object): Promise<object>;
}

declare module "@journeyapps/wa-sqlite/src/examples/IDBMirrorVFS.js" {
  export const IDBMirrorVFS: new (name: string, module: object, options?: object) => object;
}
