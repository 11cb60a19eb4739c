import {
  DOCUMENT_TYPE_INFO,
  formatDocumentNumber,
  type DocumentType,
} from "@documents/document-types";
import { getMeta, setMeta } from "@sync/sync-meta";
import type { SyncDatabase } from "@sync/sync-types";

// Each type's series lives in `_sync_meta` as a prefix and the next counter. The stored counter
// alone is not trusted: it is seeded once from the service and can lag behind numbers that reached
// this device later (pulled from other devices, made by the service, or written offline before a
// late seeding overwrote the counter). So the next number is never below one past the greatest
// number of the same prefix among this type's local documents, deleted ones included.

const prefixKey = (type: DocumentType) => `invoice_${type}_prefix`;
const counterKey = (type: DocumentType) => `invoice_${type}_next_num`;

/** A positive whole counter from its stored text, or null. */
function storedCounter(text: string | null): number | null {
  if (text === null || !/^\d+$/.test(text.trim())) return null;
  const value = Number(text.trim());
  return Number.isSafeInteger(value) && value > 0 ? value : null;
}

// Only numbers made of the prefix, a hyphen and digits count. The prefix is compared as text with
// `substr`, so characters that LIKE or GLOB would read specially mean nothing here.
const GREATEST_LOCAL_SQL = `
  SELECT MAX(CAST(substr(invoice_number, ?) AS INTEGER)) AS top FROM invoices
  WHERE document_type = ? AND substr(invoice_number, 1, ?) = ?
    AND length(invoice_number) > ? AND substr(invoice_number, ?) NOT GLOB '*[^0-9]*'`;

async function greatestLocalCounter(
  db: SyncDatabase,
  type: DocumentType,
  prefix: string,
): Promise<number> {
  const head = `${prefix}-`;
  const digitsFrom = head.length + 1;
  const row = await db.queryOne<{ top: number | null }>(GREATEST_LOCAL_SQL, [
    digitsFrom,
    type,
    head.length,
    head,
    head.length,
    digitsFrom,
  ]);
  const top = Number(row?.top ?? 0);
  return Number.isSafeInteger(top) && top > 0 ? top : 0;
}

interface NextNumber {
  number: string;
  counter: number;
}

async function computeNext(db: SyncDatabase, type: DocumentType): Promise<NextNumber> {
  const prefix = (await getMeta(db, prefixKey(type))) || DOCUMENT_TYPE_INFO[type].defaultPrefix;
  const stored = storedCounter(await getMeta(db, counterKey(type))) ?? 1;
  const counter = Math.max(stored, (await greatestLocalCounter(db, type, prefix)) + 1);
  return { number: formatDocumentNumber(prefix, counter), counter };
}

/**
 * The number a new document of `type` would take now, without taking it. What the editor shows
 * before saving; the save may still get a later one.
 */
export async function peekNextNumber(db: SyncDatabase, type: DocumentType): Promise<string> {
  return (await computeNext(db, type)).number;
}

/**
 * Takes the next number of `type` and advances the counter. Call it with the transaction that
 * stores the new document, so reading and advancing cannot interleave with another creation and
 * a failed save gives the number back.
 */
export async function takeNextNumber(tx: SyncDatabase, type: DocumentType): Promise<string> {
  const next = await computeNext(tx, type);
  await setMeta(tx, counterKey(type), String(next.counter + 1));
  return next.number;
}

const SHAPED_NUMBER = /^([A-Z]+)-(\d+)$/;

/**
 * The series a type's live local documents imply: the prefix and one past the greatest number of
 * the shape letters-hyphen-digits, compared as numbers (INV-10000 is above INV-9999). Null when
 * no document has that shape.
 */
export async function seriesFromDocuments(
  db: SyncDatabase,
  type: DocumentType,
): Promise<{ prefix: string; nextCounter: number } | null> {
  const rows = await db.queryAll<{ invoice_number: string }>(
    "SELECT invoice_number FROM invoices WHERE document_type = ? AND _is_deleted = 0",
    [type],
  );
  let best: { prefix: string; counter: bigint } | null = null;
  for (const { invoice_number: number } of rows) {
    const match = SHAPED_NUMBER.exec(number);
    if (!match?.[1] || !match[2]) continue;
    const counter = BigInt(match[2]);
    if (!best || counter > best.counter) best = { prefix: match[1], counter };
  }
  if (!best) return null;
  const nextCounter = Number(best.counter + 1n);
  return Number.isSafeInteger(nextCounter) ? { prefix: best.prefix, nextCounter } : null;
}

/** Writes a type's series: its prefix and the counter the next number starts from. */
export async function writeSeries(
  db: SyncDatabase,
  type: DocumentType,
  prefix: string,
  nextCounter: string,
): Promise<void> {
  await setMeta(db, prefixKey(type), prefix);
  await setMeta(db, counterKey(type), nextCounter);
}
