import type { Row } from "@data/repositories/local-repository";
import { pageMeta, type Page } from "@data/repositories/record-shape";
import type { LocalDatabase, SqlValue } from "@db/local-database";

/** Conditions built in code, with their bound values; user text only ever goes in `params`. */
export class Conditions {
  readonly clauses: string[] = [];
  readonly params: SqlValue[] = [];

  add(clause: string, ...values: SqlValue[]): this {
    this.clauses.push(clause);
    this.params.push(...values);
    return this;
  }

  /** `value` is applied only when given (not undefined, null or empty). */
  when(value: SqlValue | undefined, clause: string, ...values: SqlValue[]): this {
    if (value === undefined || value === null || value === "") return this;
    return this.add(clause, ...values);
  }

  /** A case-insensitive contains-search over the given expressions. */
  search(text: string | undefined, ...expressions: string[]): this {
    if (!text) return this;
    const pattern = `%${text}%`;
    return this.add(
      `(${expressions.map((e) => `${e} LIKE ?`).join(" OR ")})`,
      ...expressions.map(() => pattern),
    );
  }

  get sql(): string {
    return this.clauses.length > 0 ? ` WHERE ${this.clauses.join(" AND ")}` : "";
  }
}

export interface PageRequest {
  page?: number | undefined;
  pageSize?: number | undefined;
}

/** Runs a page query and its COUNT with the same conditions. */
export async function pagedQuery(
  db: LocalDatabase,
  from: string,
  select: string,
  conditions: Conditions,
  orderBy: string,
  request: PageRequest,
): Promise<Page<Row>> {
  const page = Math.max(1, Math.trunc(request.page ?? 1));
  const pageSize = Math.max(1, Math.trunc(request.pageSize ?? 20));
  const [rows, count] = await Promise.all([
    db.queryAll<Row>(
      `SELECT ${select} FROM ${from}${conditions.sql} ORDER BY ${orderBy} LIMIT ? OFFSET ?`,
      [...conditions.params, pageSize, (page - 1) * pageSize],
    ),
    db.queryOne<{ count: number | null }>(
      `SELECT COUNT(*) AS count FROM ${from}${conditions.sql}`,
      conditions.params,
    ),
  ]);
  const totalCount = count?.count ?? 0;
  return { rows, totalCount, meta: pageMeta(page, pageSize, totalCount) };
}
