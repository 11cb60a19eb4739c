import { z } from "zod";
import {
  DOCUMENT_TYPE_INFO,
  DOCUMENT_TYPES,
  formatDocumentNumber,
  type DocumentType,
} from "@data/document-types";
import { getDeviceId, getMeta, setMeta } from "@data/sync-meta";
import type { LocalDatabase } from "@db/local-database";
import type { ApiEnvelope } from "@api/envelope";

// A document number must be unique in the company for its type, and devices number documents
// offline, so the numbers a device issues come from blocks the service set aside for it: no other
// device and no number the service issues can meet them. The blocks of a type live in `_sync_meta`
// under `invoice_<type>_blocks` (ranges in the order they are used, the next counter and the last
// of each); the device tops them up whenever it syncs (`refillNumberBlocks`). With its blocks used
// up offline, the device issues numbers marked with the code the service gave it,
// "INV-D3-0001", which no other device and no block can issue either.
//
// A device that never received blocks (a database from before blocks, or one whose first download
// could not take them) keeps the plain series: a prefix and the next counter. The stored counter
// alone is not trusted: it is seeded once from the service and can lag behind numbers that reached
// this device later (pulled from other devices, made by the service, or written offline before a
// late seeding overwrote the counter). So the next number is never below one past the greatest
// number of the same prefix among this type's local documents, deleted ones included.

const prefixKey = (type: DocumentType) => `invoice_${type}_prefix`;
const counterKey = (type: DocumentType) => `invoice_${type}_next_num`;
const blocksKey = (type: DocumentType) => `invoice_${type}_blocks`;
const markedCounterKey = (type: DocumentType) => `invoice_${type}_marked_next_num`;
const DEVICE_CODE_KEY = "numbering_device_code";

/** Each block holds this many numbers; a type is topped up when fewer than REFILL_BELOW remain. */
export const BLOCK_SIZE = 25;
export const REFILL_BELOW = 10;

const blockSchema = z.object({
  prefix: z.string().min(1),
  next: z.number().int().positive(),
  last: z.number().int().positive(),
});
type Block = z.infer<typeof blockSchema>;
const storedBlocksSchema = z.array(blockSchema);

/** The type's unused blocks, or null when it never received one. */
async function readBlocks(db: LocalDatabase, type: DocumentType): Promise<Block[] | null> {
  const text = await getMeta(db, blocksKey(type));
  if (text === null) return null;
  try {
    return storedBlocksSchema.parse(JSON.parse(text)).filter((b) => b.next <= b.last);
  } catch {
    return [];
  }
}

const remaining = (blocks: readonly Block[]) =>
  blocks.reduce((sum, b) => sum + b.last - b.next + 1, 0);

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
  db: LocalDatabase,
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
  /** Writes what taking this number leaves behind. */
  take: (tx: LocalDatabase) => Promise<void>;
}

async function computeNext(db: LocalDatabase, type: DocumentType): Promise<NextNumber> {
  const prefix = (await getMeta(db, prefixKey(type))) || DOCUMENT_TYPE_INFO[type].defaultPrefix;
  const deviceCode = storedCounter(await getMeta(db, DEVICE_CODE_KEY));
  if (deviceCode !== null) {
    const [first, ...rest] = (await readBlocks(db, type)) ?? [];
    if (first) {
      const left = first.next < first.last ? [{ ...first, next: first.next + 1 }, ...rest] : rest;
      return {
        number: formatDocumentNumber(first.prefix, first.next),
        take: (tx) => setMeta(tx, blocksKey(type), JSON.stringify(left)),
      };
    }
    const marked = storedCounter(await getMeta(db, markedCounterKey(type))) ?? 1;
    return {
      number: formatDocumentNumber(`${prefix}-D${deviceCode}`, marked),
      take: (tx) => setMeta(tx, markedCounterKey(type), String(marked + 1)),
    };
  }
  const stored = storedCounter(await getMeta(db, counterKey(type))) ?? 1;
  const counter = Math.max(stored, (await greatestLocalCounter(db, type, prefix)) + 1);
  return {
    number: formatDocumentNumber(prefix, counter),
    take: (tx) => setMeta(tx, counterKey(type), String(counter + 1)),
  };
}

/**
 * The number a new document of `type` would take now, without taking it. What the editor shows
 * before saving; the save may still get a later one.
 */
export async function peekNextNumber(db: LocalDatabase, type: DocumentType): Promise<string> {
  return (await computeNext(db, type)).number;
}

/**
 * Takes the next number of `type` and advances the series. Call it with the transaction that
 * stores the new document, so reading and advancing cannot interleave with another creation and
 * a failed save gives the number back.
 */
export async function takeNextNumber(tx: LocalDatabase, type: DocumentType): Promise<string> {
  const next = await computeNext(tx, type);
  await next.take(tx);
  return next.number;
}

/** The service call the top-up makes; like every sync call, it never signs the user out. */
export interface NumberingApi {
  postQuiet(path: string, body: unknown): Promise<ApiEnvelope>;
}

const takenBlocksSchema = z.object({
  deviceCode: z.number().int().positive(),
  blocks: z.array(
    z.object({
      documentType: z.enum(DOCUMENT_TYPES),
      prefix: z.string().min(1),
      firstNumber: z.number().int().positive(),
      lastNumber: z.number().int().positive(),
    }),
  ),
});

/**
 * Tops up the blocks of every type with fewer than REFILL_BELOW numbers left: one call to the
 * service for all of them, and the blocks it answers appended in one transaction. Answers
 * "enough" when no type needed more, "taken" when the blocks were stored, "refused" when the
 * service said no (the code of its first error, e.g. "FORBIDDEN": the user creates no documents).
 * Throws when the service cannot be reached; nothing changes here then.
 */
export async function refillNumberBlocks(
  api: NumberingApi,
  db: LocalDatabase,
): Promise<{ outcome: "enough" | "taken" } | { outcome: "refused"; code: string }> {
  const wanted: DocumentType[] = [];
  for (const type of DOCUMENT_TYPES) {
    if (remaining((await readBlocks(db, type)) ?? []) < REFILL_BELOW) wanted.push(type);
  }
  if (wanted.length === 0) return { outcome: "enough" };
  const envelope = await api.postQuiet("/companies/current/numbering/blocks", {
    deviceId: await getDeviceId(db),
    blocks: wanted.map((documentType) => ({ documentType, count: BLOCK_SIZE })),
  });
  if (!envelope.success) return { outcome: "refused", code: envelope.errors?.[0]?.code ?? "" };
  const taken = takenBlocksSchema.parse(envelope.data);
  await db.transaction(async (tx) => {
    await setMeta(tx, DEVICE_CODE_KEY, String(taken.deviceCode));
    for (const block of taken.blocks) {
      if (block.lastNumber < block.firstNumber) continue;
      const blocks = (await readBlocks(tx, block.documentType)) ?? [];
      blocks.push({ prefix: block.prefix, next: block.firstNumber, last: block.lastNumber });
      await setMeta(tx, blocksKey(block.documentType), JSON.stringify(blocks));
      await setMeta(tx, prefixKey(block.documentType), block.prefix);
    }
  });
  return { outcome: "taken" };
}

const SHAPED_NUMBER = /^([A-Z]+)-(\d+)$/;

/**
 * The series a type's live local documents imply: the prefix and one past the greatest number of
 * the shape letters-hyphen-digits, compared as numbers (INV-10000 is above INV-9999). Null when
 * no document has that shape.
 */
export async function seriesFromDocuments(
  db: LocalDatabase,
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
  db: LocalDatabase,
  type: DocumentType,
  prefix: string,
  nextCounter: string,
): Promise<void> {
  await setMeta(db, prefixKey(type), prefix);
  await setMeta(db, counterKey(type), nextCounter);
}
