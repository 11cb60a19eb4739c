import { VERSION_1 } from "@db/migrations/version-1";
import {
  VERSION_2,
  VERSION_3,
  VERSION_4,
  VERSION_5,
  VERSION_6,
} from "@db/migrations/versions-2-to-6";
import { VERSION_7 } from "@db/migrations/version-7";
import { VERSION_8 } from "@db/migrations/version-8";
import { VERSION_9 } from "@db/migrations/version-9";
import { VERSION_10 } from "@db/migrations/version-10";

export interface Migration {
  readonly version: number;
  /** Statements separated by ";"; comment lines ("--") stay with the statement that follows. */
  readonly sql: string;
}

/** The schema version this client writes and reads. */
export const CURRENT_SCHEMA_VERSION = 10;

/** The migrations, in ascending order. */
export const MIGRATIONS: readonly Migration[] = [
  { version: 1, sql: VERSION_1 },
  { version: 2, sql: VERSION_2 },
  { version: 3, sql: VERSION_3 },
  { version: 4, sql: VERSION_4 },
  { version: 5, sql: VERSION_5 },
  { version: 6, sql: VERSION_6 },
  { version: 7, sql: VERSION_7 },
  { version: 8, sql: VERSION_8 },
  { version: 9, sql: VERSION_9 },
  { version: 10, sql: VERSION_10 },
];
