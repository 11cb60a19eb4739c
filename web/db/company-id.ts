/**
 * Company ids go into IndexedDB names and SQLite file names, so only ids that are safe as a name
 * component are accepted. UUIDs and the service's ids pass unchanged;
 * anything with path characters, dots, spaces or non-ASCII letters is refused rather than encoded,
 * so that a company's storage names are always exactly "lumeno-" + id and "lumeno_" + id + ".db".
 */
const SAFE_COMPANY_ID = /^[A-Za-z0-9_-]{1,64}$/;

export interface StorageNames {
  /** The IndexedDB database that holds the pages: "lumeno-" + company id. */
  readonly storageName: string;
  /** The SQLite file inside it: "lumeno_" + company id + ".db". */
  readonly fileName: string;
}

export function isSafeCompanyId(companyId: string): boolean {
  return SAFE_COMPANY_ID.test(companyId);
}

export function storageNamesFor(companyId: string): StorageNames {
  if (!isSafeCompanyId(companyId)) {
    throw new Error(
      "Failed to initialize local database: the company id is not a safe storage name " +
        "(1 to 64 letters, digits, '-' or '_')",
    );
  }
  return { storageName: `lumeno-${companyId}`, fileName: `lumeno_${companyId}.db` };
}
