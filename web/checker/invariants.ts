import type { Device } from "./device";

/*
 * What must hold once every device is online and the cycles have gone quiet, checked against the
 * service's change log read from version 0, a fresh device's first download, every device's
 * tables and queue, and the checker's own record of what it asked each device to do.
 */
type Row = Record<string, unknown>;

export type EntityKind = "party" | "item" | "invoice" | "payment" | "account";

/** What the checker asked the devices to do to one record. */
export interface Expected {
  kind: EntityKind;
  creator: string;
  /** The texts writes set, by column, oldest first: each write sets one column to a new text. */
  fields: Map<string, { device: string; token: string }[]>;
  /** Devices that queued any change of the record (a payment rewrites its document). */
  writers: Set<string>;
  deletedBy: string[];
  /** A payment's document and amount. */
  invoiceId?: string;
  amount?: number;
}

/** The service's latest change of each record. */
export type ServiceLog = Map<string, { entityType: string; operation: string; payload: Row }>;

export const SYNCED_TABLES = [
  "accounts",
  "parties",
  "items",
  "invoices",
  "invoice_line_items",
  "payments",
];
// Local bookkeeping that legitimately differs between devices.
const LOCAL_ONLY = new Set(["_sync_status", "_deleted_at"]);
const camel = (column: string) => column.replace(/_([a-z])/g, (_, c: string) => c.toUpperCase());

/** The live rows of every synced table, by table and id, without local bookkeeping. */
export async function liveRows(device: Device): Promise<Map<string, Map<string, Row>>> {
  const tables = new Map<string, Map<string, Row>>();
  for (const table of SYNCED_TABLES) {
    const live =
      table === "invoice_line_items"
        ? "invoice_id IN (SELECT id FROM invoices WHERE _is_deleted = 0)"
        : "_is_deleted = 0";
    const rows = await device.client.db.queryAll<Row>(
      `SELECT * FROM ${table} WHERE ${live} ORDER BY id`,
    );
    tables.set(
      table,
      new Map(
        rows.map((row) => [
          String(row["id"]),
          Object.fromEntries(Object.entries(row).filter(([key]) => !LOCAL_ONLY.has(key))),
        ]),
      ),
    );
  }
  return tables;
}

function differences(left: Row, right: Row): string[] {
  const keys = new Set([...Object.keys(left), ...Object.keys(right)]);
  return [...keys]
    .filter((key) => JSON.stringify(left[key]) !== JSON.stringify(right[key]))
    .map((key) => `${key}: ${JSON.stringify(left[key])} vs ${JSON.stringify(right[key])}`);
}

/**
 * Each device's live rows equal the fresh download's, row for row: a change the service refused
 * leaves nothing of it behind on the device that made it (the refusal itself stays in the
 * device's list of unsynced changes).
 */
export async function compareWithAudit(devices: readonly Device[], audit: Device) {
  const failures: string[] = [];
  const reference = await liveRows(audit);
  for (const device of devices) {
    const rows = await liveRows(device);
    for (const table of SYNCED_TABLES) {
      const mine = rows.get(table) ?? new Map<string, Row>();
      const theirs = reference.get(table) ?? new Map<string, Row>();
      for (const [id, row] of mine) {
        const other = theirs.get(id);
        if (!other) {
          failures.push(`${device.name}: ${table} ${id} is live here, not on the service`);
        } else {
          const diff = differences(row, other);
          if (diff.length > 0)
            failures.push(`${device.name}: ${table} ${id} differs: ${diff.slice(0, 4).join("; ")}`);
        }
      }
      for (const id of theirs.keys()) {
        if (!mine.has(id)) failures.push(`${device.name}: ${table} ${id} is missing`);
      }
    }
  }
  return failures;
}

/** Queue rows that are neither synced nor rejected with a reason; and the rejections. */
export async function queueState(devices: readonly Device[]) {
  const failures: string[] = [];
  const rejected = new Map<string, string[]>();
  for (const device of devices) {
    const rows = await device.client.db.queryAll<Row>(
      "SELECT entity_type, entity_id, operation, status, error, payload FROM _sync_queue WHERE status <> 'synced'",
    );
    for (const row of rows) {
      const id = String(row["entity_id"]);
      if (row["status"] === "failed" && typeof row["error"] === "string" && row["error"] !== "") {
        rejected.set(id, [
          ...(rejected.get(id) ?? []),
          `${device.name}: ${String(row["operation"])} rejected: ${row["error"]} (payload ${String(row["payload"]).slice(0, 1500)})`,
        ]);
      } else {
        failures.push(
          `${device.name}: queue holds ${String(row["operation"])} of ${String(row["entity_type"])} ${id} as "${String(row["status"])}"`,
        );
      }
    }
  }
  return { failures, rejected };
}

/**
 * Every record the devices made is on the service unless its creation was rejected, with the
 * last value a device wrote (the only writer's last, or one some device wrote); deleted
 * records are deleted; the service holds nothing the devices did not make.
 */
export function compareWithExpected(
  expected: ReadonlyMap<string, Expected>,
  log: ServiceLog,
  rejected: ReadonlyMap<string, string[]>,
  seeded: ReadonlySet<string>,
  /** Amounts devices set on others' payments; whether they had the right is judged elsewhere. */
  changedAmounts: ReadonlyMap<string, number[]>,
): string[] {
  const failures: string[] = [];
  for (const [id, record] of expected) {
    const change = log.get(id);
    if (!change) {
      if (!rejected.has(id))
        failures.push(`${record.kind} ${id} made on ${record.creator} never reached the service`);
      continue;
    }
    if (record.deletedBy.length > 0) {
      if (change.operation !== "delete" && !rejected.has(id))
        failures.push(
          `${record.kind} ${id} deleted on ${record.deletedBy.join(", ")} is live on the service`,
        );
      continue;
    }
    if (change.operation === "delete") {
      failures.push(`${record.kind} ${id} was deleted on the service though no device deleted it`);
      continue;
    }
    // Changes travel as whole rows and the later push wins, so with several writers a column may
    // hold any text some device wrote (or none yet); with one writer it holds that writer's last.
    for (const [column, writes] of rejected.has(id) ? [] : record.fields) {
      const value = change.payload[camel(column)] ?? null;
      const last = writes.at(-1)?.token;
      if (record.writers.size === 1 && value !== last)
        failures.push(
          `${record.kind} ${id}: ${column} is ${JSON.stringify(value)} on the service, its only writer ${record.creator} last wrote ${JSON.stringify(last)}`,
        );
      else if (value !== null && !writes.some((w) => w.token === value))
        failures.push(
          `${record.kind} ${id}: ${column} is ${JSON.stringify(value)} on the service, which no device wrote`,
        );
    }
    if (record.kind === "payment") {
      const payload = change.payload;
      const amount = payload["amountPesewas"];
      const amountKnown =
        amount === record.amount ||
        (typeof amount === "number" && (changedAmounts.get(id) ?? []).includes(amount));
      if (payload["invoiceId"] !== record.invoiceId || !amountKnown)
        failures.push(
          `payment ${id}: the service holds ${String(payload["amountPesewas"])} on ${String(payload["invoiceId"])}, the device recorded ${String(record.amount)} on ${String(record.invoiceId)}`,
        );
    }
  }
  for (const [id, change] of log) {
    if (!expected.has(id) && !seeded.has(id))
      failures.push(`the service holds ${change.entityType} ${id}, which no device made`);
  }
  return failures;
}

const num = (value: unknown): number => (typeof value === "number" ? value : 0);

/** What a document's live payments add up to, in pesewas and in its own currency. */
export interface PaidSoFar {
  pesewas: number;
  foreignMinorUnits: number;
}

export function paidByDocument(log: ServiceLog): Map<string, PaidSoFar> {
  const paid = new Map<string, PaidSoFar>();
  for (const change of log.values()) {
    if (change.entityType !== "payment" || change.operation === "delete") continue;
    const id = String(change.payload["invoiceId"]);
    const sum = paid.get(id) ?? { pesewas: 0, foreignMinorUnits: 0 };
    sum.pesewas += num(change.payload["amountPesewas"]);
    sum.foreignMinorUnits += num(change.payload["foreignAmountMinorUnits"]);
    paid.set(id, sum);
  }
  return paid;
}

/**
 * Each live document's total is its lines less its discount, what was paid is the sum of its
 * live payments, and the balance and status follow, in the document's own currency: a foreign
 * document whose payments cover its foreign total is settled whatever the cedis came to.
 */
export function checkDocuments(log: ServiceLog) {
  const failures: string[] = [];
  const paidBy = paidByDocument(log);
  for (const [id, change] of log) {
    if (change.entityType !== "invoice" || change.operation === "delete") continue;
    const doc = change.payload;
    const lines = Array.isArray(doc["lineItems"]) ? (doc["lineItems"] as Row[]) : [];
    const linesTotal = lines.reduce((sum, line) => sum + num(line["totalPesewas"]), 0);
    const total = num(doc["totalPesewas"]);
    const { pesewas: paid, foreignMinorUnits: foreignPaid } = paidBy.get(id) ?? {
      pesewas: 0,
      foreignMinorUnits: 0,
    };
    const foreignTotal = doc["foreignTotalMinorUnits"];
    // A foreign total of nothing (all discounted) leaves the cedis to decide.
    const foreign = typeof foreignTotal === "number" && foreignTotal > 0;
    const settled = foreign ? foreignPaid >= foreignTotal : total - paid <= 0;
    const want: Record<string, number> = {
      totalPesewas: Math.max(0, linesTotal - num(doc["discountPesewas"])),
      paidPesewas: paid,
      balancePesewas: foreign && settled ? 0 : Math.max(0, total - paid),
    };
    if (foreign && paid > 0) {
      want["foreignPaidMinorUnits"] = foreignPaid;
      want["foreignBalanceMinorUnits"] = Math.max(0, foreignTotal - foreignPaid);
    }
    for (const [key, value] of Object.entries(want)) {
      if (doc[key] !== value)
        failures.push(
          `document ${id}: ${key} ${String(doc[key])}, its lines and payments say ${value}`,
        );
    }
    const status = String(doc["status"]);
    if (paid > 0 && !["Void", "Cancelled", "Converted"].includes(status)) {
      const wantStatus = settled ? "Paid" : "PartiallyPaid";
      const owed = foreign
        ? `${String(foreignPaid)} of ${String(foreignTotal)} ${String(doc["currencyCode"])} minor units`
        : `${String(paid)} of ${String(total)}`;
      if (status !== wantStatus)
        failures.push(`document ${id}: status ${status} with ${owed} paid`);
    }
    if (paid === 0 && (status === "Paid" || status === "PartiallyPaid"))
      failures.push(`document ${id}: status ${status} with nothing paid`);
  }
  return failures;
}

/** No device made two documents of one type with the same number, deleted ones included. */
export async function checkLocalSeries(device: Device, made: ReadonlySet<string>) {
  const rows = await device.client.db.queryAll<Row>(
    "SELECT id, document_type, invoice_number FROM invoices ORDER BY id",
  );
  const seen = new Map<string, string>();
  const failures: string[] = [];
  for (const row of rows) {
    if (!made.has(String(row["id"]))) continue;
    const key = `${String(row["document_type"])} ${String(row["invoice_number"])}`;
    const other = seen.get(key);
    if (other)
      failures.push(`${device.name}: documents ${other} and ${String(row["id"])} are both ${key}`);
    seen.set(key, String(row["id"]));
  }
  return failures;
}
