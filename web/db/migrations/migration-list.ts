import { VERSION_1 } from "@db/migrations/version-1";
import { VERSION_2, VERSION_4, VERSION_5, VERSION_6 } from "@db/migrations/versions-2-to-6";
import { VERSION_7 } from "@db/migrations/version-7";
import { VERSION_9 } from "@db/migrations/version-9";
import { VERSION_10 } from "@db/migrations/version-10";
import { entityStatements, LATEST_ENTITY_VERSION } from "@db/migrations/entity-tables";

export interface Migration {
  readonly version: number;
  /** Statements separated by ";"; comment lines ("--") stay with the statement that follows. */
  readonly sql: string;
}

/**
 * Each version's own statements, which run after what it does to the entity tables (those come
 * from the entity contract: version 8, an estimate's valid-until date, is only that).
 */
const STATEMENTS: Readonly<Record<number, string>> = {
  1: VERSION_1,
  2: VERSION_2,
  4: VERSION_4,
  5: VERSION_5,
  6: VERSION_6,
  7: VERSION_7,
  9: VERSION_9,
  10: VERSION_10,
};

/** The schema version this client writes and reads. */
export const CURRENT_SCHEMA_VERSION = Math.max(
  LATEST_ENTITY_VERSION,
  ...Object.keys(STATEMENTS).map(Number),
);

/** The migrations, in ascending order. */
export const MIGRATIONS: readonly Migration[] = Array.from(
  { length: CURRENT_SCHEMA_VERSION },
  (_, index) => {
    const version = index + 1;
    return { version, sql: `${entityStatements(version)}\n${STATEMENTS[version] ?? ""}` };
  },
);
