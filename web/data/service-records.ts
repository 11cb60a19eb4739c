import type { ApiEnvelope } from "@api/envelope";
import { firstErrorMessage } from "@api/envelope";
import type { Page } from "@data/repositories/record-shape";
import { pageMeta } from "@data/repositories/record-shape";

/** What the service path needs of the `ApiClient`. */
export interface RecordClient {
  get(path: string): Promise<ApiEnvelope>;
  post(path: string, body: unknown): Promise<ApiEnvelope>;
  put(path: string, body: unknown): Promise<ApiEnvelope>;
  delete(path: string): Promise<ApiEnvelope>;
}

export type ServiceRecord = Record<string, unknown>;
export type QueryValue = string | number | boolean | null | undefined;

function isRecord(value: unknown): value is ServiceRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The query string of a request: a parameter without a value is left out. */
export function queryString(params: Readonly<Record<string, QueryValue>>): string {
  const search = new URLSearchParams();
  for (const [key, value] of Object.entries(params)) {
    if (value === undefined || value === null || value === "" || value === false) continue;
    search.set(key, String(value));
  }
  const text = search.toString();
  return text ? `?${text}` : "";
}

function succeeded(envelope: ApiEnvelope, fallback: string): unknown {
  if (!envelope.success) throw new Error(firstErrorMessage(envelope, fallback));
  return envelope.data;
}

/** One page of a service list, in the same shape as the local path's pages. */
export async function fetchServicePage(
  client: RecordClient,
  path: string,
  params: Readonly<Record<string, QueryValue>>,
  fallback: string,
): Promise<Page<ServiceRecord>> {
  const envelope = await client.get(path + queryString(params));
  const data = succeeded(envelope, fallback);
  if (!Array.isArray(data)) throw new Error(fallback);
  const rows = data.filter(isRecord);
  const meta = envelope.meta ?? pageMeta(1, Math.max(1, rows.length), rows.length);
  return { rows, totalCount: meta.totalCount, meta };
}

/** A whole, unpaged service list (accounts). */
export async function fetchServiceList(
  client: RecordClient,
  path: string,
  fallback: string,
): Promise<ServiceRecord[]> {
  const data = succeeded(await client.get(path), fallback);
  if (!Array.isArray(data)) throw new Error(fallback);
  return data.filter(isRecord);
}

export async function fetchServiceRecord(
  client: RecordClient,
  path: string,
  fallback: string,
): Promise<ServiceRecord> {
  const data = succeeded(await client.get(path), fallback);
  if (!isRecord(data)) throw new Error(fallback);
  return data;
}

/** A create, update or delete on the service; answers the record when the service sends one. */
export async function sendServiceChange(
  client: RecordClient,
  method: "POST" | "PUT" | "DELETE",
  path: string,
  body: unknown,
  fallback: string,
): Promise<ServiceRecord | null> {
  const envelope =
    method === "POST"
      ? await client.post(path, body)
      : method === "PUT"
        ? await client.put(path, body)
        : await client.delete(path);
  const data = succeeded(envelope, fallback);
  return isRecord(data) ? data : null;
}
