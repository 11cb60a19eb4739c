import { snakeToCamel } from "@sync/payload-case";

const FLAG_COLUMNS: ReadonlySet<string> = new Set([
  "is_tax_inclusive",
  "is_default",
  "is_active",
  "track_inventory",
  "track_batches",
  "track_serial_numbers",
  "requires_prescription",
  "requires_fulfillment",
]);

/**
 * A local row in the shape the service returns: camel-case fields, 0/1 flags as booleans, null
 * fields left out, bookkeeping columns dropped.
 */
export function rowToRecord(row: Record<string, unknown>): Record<string, unknown> {
  const record: Record<string, unknown> = {};
  for (const [column, value] of Object.entries(row)) {
    if (column.startsWith("_") || value === null || value === undefined) continue;
    record[snakeToCamel(column)] =
      FLAG_COLUMNS.has(column) && typeof value === "number" ? value !== 0 : value;
  }
  return record;
}

export interface PageMeta {
  page: number;
  pageSize: number;
  totalCount: number;
  totalPages: number;
}

export interface Page<T> {
  rows: T[];
  totalCount: number;
  meta: PageMeta;
}

export function pageMeta(page: number, pageSize: number, totalCount: number): PageMeta {
  return { page, pageSize, totalCount, totalPages: Math.ceil(totalCount / pageSize) };
}
