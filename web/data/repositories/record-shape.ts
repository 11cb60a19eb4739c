import { BOOLEAN_COLUMNS, snakeToCamel } from "@data/payload-case";

/**
 * A local row in the shape the service returns: camel-case fields, 0/1 flags as booleans, null
 * fields left out, bookkeeping columns dropped.
 */
export function rowToRecord(row: Record<string, unknown>): Record<string, unknown> {
  const record: Record<string, unknown> = {};
  for (const [column, value] of Object.entries(row)) {
    if (column.startsWith("_") || value === null || value === undefined) continue;
    record[snakeToCamel(column)] =
      BOOLEAN_COLUMNS.has(column) && typeof value === "number" ? value !== 0 : value;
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
