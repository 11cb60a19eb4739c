import { appendFileSync } from "node:fs";
import type { DocumentType } from "@documents/document-types";
import type { SaveRequest } from "@documents/editor/document-draft";
import { DEFAULT_PRICING } from "@documents/editor/form-values";
import type { TaxCategory } from "@money/levies";
import type { Envelope } from "@sync/sync-types";
import { SyncService, type Session, type StoreKind } from "../e2e/sync-service";
import { closeAndReopen, openDevice, settle, startCycle, type Device } from "./device";
import { FaultProxy, type Fault } from "./fault-proxy";
import {
  checkDocuments,
  checkLocalSeries,
  compareWithAudit,
  compareWithExpected,
  queueState,
  type EntityKind,
  type Expected,
  type ServiceLog,
} from "./invariants";
import { Random } from "./random";

/*
 * The randomized multi-device sync checker. Several devices run the client's real code (sync
 * engine, repositories, the document save path, the payment ledger) against the real service
 * through a proxy that spoils requests on purpose, while the service is killed and started again
 * at random points. At the end every device comes online, cycles run until nothing moves, and
 * the invariants in ./invariants.ts are checked. The seed decides the workload and the faults.
 */
export interface CheckOptions {
  store: StoreKind;
  seed: number;
  operations: number;
  kills: number;
  clients: number;
  /** The sign-in phone of this run's owner. */
  phone: string;
}

export interface CheckResult {
  summary: string;
  failures: string[];
}

type Row = Record<string, unknown>;
type Action =
  | "createParty"
  | "updateParty"
  | "deleteParty"
  | "createItem"
  | "updateItem"
  | "deleteItem"
  | "createDocument"
  | "editDocument"
  | "deleteDocument"
  | "recordPayment"
  | "voidPayment"
  | "cycle"
  | "cycleInBackground"
  | "toggleOnline"
  | "pause";

const WEIGHTS: Record<Action, number> = {
  createParty: 6,
  updateParty: 6,
  deleteParty: 1,
  createItem: 4,
  updateItem: 4,
  deleteItem: 1,
  createDocument: 10,
  editDocument: 7,
  deleteDocument: 1,
  recordPayment: 9,
  voidPayment: 3,
  cycle: 6,
  cycleInBackground: 8,
  toggleOnline: 4,
  pause: 2,
};
const TAX_CATEGORIES: readonly [TaxCategory, ...TaxCategory[]] = [
  "Standard",
  "ZeroRated",
  "Exempt",
];
const DOCUMENT_TYPES: readonly [DocumentType, ...DocumentType[]] = [
  "SaleInvoice",
  "SaleInvoice",
  "PurchaseBill",
];
const PAYMENT_METHODS: readonly [string, ...string[]] = ["Cash", "MobileMoney", "BankTransfer"];
const CASH_ACCOUNT = "acc-checker-cash";
/** Local refusals a user can meet when a record went away under them; not faults. */
const EXPECTED_REFUSALS = ["Invoice not found", "Payment not found", "Failed to update invoice"];

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Progress lines, to the file LUMENO_CHECK_TRACE names (for finding where a run hangs). */
function trace(line: string): void {
  const file = process.env["LUMENO_CHECK_TRACE"];
  if (file) appendFileSync(file, `${new Date().toISOString()} ${line}\n`);
}

export async function runCheck(options: CheckOptions): Promise<CheckResult> {
  const random = new Random(options.seed);
  // A day-long sign-in: the long form outlasts the default 15 minutes.
  const service = new SyncService(options.store, undefined, ["--access-token-ttl", "86400"]);
  const counts = { operations: 0, kills: 0, reopened: 0, refusals: 0, rejected: 0 };
  const failures: string[] = [];
  const expected = new Map<string, Expected>();
  let up = false;
  let serviceWork: Promise<void> = Promise.resolve();
  const serviceStep = (step: () => Promise<void>) => {
    serviceWork = serviceWork.then(step, step);
    return serviceWork;
  };
  const kill = () =>
    serviceStep(async () => {
      trace(`kill (up: ${String(up)})`);
      if (!up) return;
      await service.kill();
      up = false;
      counts.kills += 1;
    });
  const start = () =>
    serviceStep(async () => {
      if (up) return;
      await service.start();
      up = true;
    });

  const proxy = new FaultProxy(
    () => service.baseUrl,
    () => {
      void kill().then(start);
    },
  );
  const devices: Device[] = [];
  try {
    await start();
    await proxy.listen();
    const owner = await service.signIn(options.phone, "Checker Traders");
    const companyId = String(owner.companyId);
    const api = service.syncApi(owner, () => proxy.baseUrl);

    const first = await openDevice(companyId, "d0", api);
    await first.client.accounts.create({ id: CASH_ACCOUNT, type: "Cash", name: "Cash" });
    await first.client.sync();
    devices.push(first);
    for (let i = 1; i < options.clients; i += 1) {
      const device = await openDevice(companyId, `d${i}`, api);
      await device.client.engine.initialSync();
      device.client.engine.stopPeriodic();
      devices.push(device);
    }
    first.client.engine.stopPeriodic();

    const record = (id: string, kind: EntityKind, device: string, extra: Partial<Expected> = {}) =>
      expected.set(id, {
        kind,
        creator: device,
        fields: new Map(),
        writers: new Set([device]),
        deletedBy: [],
        ...extra,
      });
    const lastTouched = new Map<string, string>();
    const wrote = (id: string, device: string, column?: string, token = "") => {
      const entry = expected.get(id);
      if (!entry) return;
      lastTouched.set(device, id);
      entry.writers.add(device);
      if (column)
        entry.fields.set(column, [...(entry.fields.get(column) ?? []), { device, token }]);
    };

    const killAt = new Set<number>();
    while (killAt.size < Math.min(options.kills, options.operations))
      killAt.add(random.int(0, options.operations - 1));
    let restartAt = -1;

    for (let op = 0; op < options.operations; op += 1) {
      counts.operations += 1;
      if (op === restartAt) await start();
      if (killAt.has(op)) {
        const mode = random.weighted({ plain: 4, onAnswer: 3, inFlight: 3 });
        if (mode === "plain") {
          await kill();
          restartAt = op + random.int(0, 6);
          if (restartAt === op) await start();
        } else {
          proxy.arm(
            mode === "onAnswer"
              ? { kind: "kill-on-answer", path: "/sync/push", ms: 0 }
              : { kind: "kill-in-flight", path: "/sync/", ms: random.int(0, 15) },
          );
          const target = random.pick(devices);
          if (target) {
            target.client.online = true;
            startCycle(target);
          }
        }
      } else if (random.chance(0.04) && !proxy.pending) {
        const fault = random.choose<Fault>([
          { kind: "drop-answer", path: "/sync/push", ms: 0 },
          { kind: "delay-answer", path: "/sync/", ms: random.int(20, 400) },
          { kind: "reset", path: "/sync/", ms: 0 },
        ]);
        proxy.arm(fault);
      }

      const index = random.int(0, devices.length - 1);
      if (random.chance(0.006)) {
        // Closed while a cycle is under way, reopened from what its page store kept.
        const device = devices[index];
        if (!device) continue;
        startCycle(device);
        await sleep(random.int(0, 30));
        devices[index] = await closeAndReopen(device, companyId, api);
        counts.reopened += 1;
        continue;
      }
      const device = devices[index];
      if (!device) continue;
      const action = random.weighted(WEIGHTS);
      const token = `${device.name}:${String(op)}`;
      trace(`${token} ${action}`);
      try {
        await perform(device, action, token);
      } catch (error) {
        const message = error instanceof Error ? error.message : String(error);
        if (EXPECTED_REFUSALS.some((text) => message.includes(text))) counts.refusals += 1;
        else
          failures.push(`operation ${String(op)} (${action} on ${device.name}) failed: ${message}`);
      }
    }

    // Kills still owed (their faults found no request to strike): plain ones, between cycles.
    while (counts.kills < options.kills) {
      await kill();
      await start();
      const device = random.pick(devices);
      if (!device) break;
      device.client.online = true;
      await device.client.engine.runCycle();
    }

    proxy.arm(null);
    trace("quiesce");
    await start();
    failures.push(...(await quiesce(devices, service, owner)));
    const verified = await verify(devices, service, owner, companyId, expected);
    failures.push(...verified.failures);
    counts.rejected = verified.rejected;

    async function perform(device: Device, action: Action, token: string): Promise<void> {
      const { client } = device;
      const db = client.db;
      const ids = async (sql: string) =>
        (await db.queryAll<Row>(sql)).map((row) => String(row["id"]));
      switch (action) {
        case "createParty": {
          const id = random.uuid();
          await client.parties.create({
            id,
            name: token,
            type: random.choose(["Customer", "Vendor"]),
          });
          record(id, "party", device.name);
          wrote(id, device.name, "name", token);
          return;
        }
        case "updateParty": {
          const id = mostlyOwn(
            device.name,
            await ids("SELECT id FROM parties WHERE _is_deleted = 0 ORDER BY id"),
          );
          if (!id) return;
          // One column per edit: a whole-row change that carries a stale copy of another
          // column shows as that column going back.
          const column = random.choose(["name", "address", "notes"]);
          await client.parties.update(id, { [column]: token });
          wrote(id, device.name, column, token);
          return;
        }
        case "deleteParty": {
          const id = random.pick(
            await ids(
              `SELECT id FROM parties AS p WHERE _is_deleted = 0 AND NOT EXISTS
                 (SELECT 1 FROM invoices AS i WHERE i.party_id = p.id) ORDER BY id`,
            ),
          );
          if (!id) return;
          await client.parties.delete(id);
          expected.get(id)?.deletedBy.push(device.name);
          return;
        }
        case "createItem": {
          const id = random.uuid();
          await client.items.create({
            id,
            name: token,
            type: "Product",
            sale_price_pesewas: random.int(100, 100_000),
          });
          record(id, "item", device.name);
          wrote(id, device.name, "name", token);
          return;
        }
        case "updateItem": {
          const id = mostlyOwn(
            device.name,
            await ids("SELECT id FROM items WHERE _is_deleted = 0 ORDER BY id"),
          );
          if (!id) return;
          const column = random.choose(["name", "description", "sku"]);
          await client.items.update(id, { [column]: token });
          wrote(id, device.name, column, token);
          return;
        }
        case "deleteItem": {
          const id = random.pick(
            await ids("SELECT id FROM items WHERE _is_deleted = 0 ORDER BY id"),
          );
          if (!id) return;
          await client.items.delete(id);
          expected.get(id)?.deletedBy.push(device.name);
          return;
        }
        case "createDocument": {
          const partyId = random.pick(
            await ids("SELECT id FROM parties WHERE _is_deleted = 0 ORDER BY id"),
          );
          if (!partyId) return;
          const items = await ids("SELECT id FROM items WHERE _is_deleted = 0 ORDER BY id");
          const saved = await device.documents.createLocalDocument(
            random.choose(DOCUMENT_TYPES),
            saveRequest(partyId, items, { notes: token }),
            DEFAULT_PRICING,
            owner.userId,
          );
          record(saved.id, "invoice", device.name);
          wrote(saved.id, device.name, "notes", token);
          return;
        }
        case "editDocument": {
          const id = mostlyOwn(
            device.name,
            await ids("SELECT id FROM invoices WHERE _is_deleted = 0 ORDER BY id"),
          );
          const doc = id ? await client.invoices.getById(id) : null;
          if (!id || !doc) return;
          const items = await ids("SELECT id FROM items WHERE _is_deleted = 0 ORDER BY id");
          // The form opens with what the device holds; the user changes one text and the lines.
          const texts = {
            notes: doc["notes"],
            reference_number: doc["reference_number"],
            terms_and_conditions: doc["terms_and_conditions"],
          };
          const column = random.choose(["notes", "reference_number", "terms_and_conditions"]);
          const chosen = { ...texts, [column]: token };
          const text = (value: unknown) => (typeof value === "string" ? value : undefined);
          await device.documents.updateLocalDocument(
            id,
            saveRequest(String(doc["party_id"]), items, {
              notes: text(chosen.notes),
              referenceNumber: text(chosen.reference_number),
              termsAndConditions: text(chosen.terms_and_conditions),
            }),
            DEFAULT_PRICING,
          );
          wrote(id, device.name, column, token);
          return;
        }
        case "deleteDocument": {
          const id = random.pick(
            await ids(
              `SELECT id FROM invoices AS i WHERE _is_deleted = 0 AND NOT EXISTS
                 (SELECT 1 FROM payments AS p WHERE p.invoice_id = i.id AND p._is_deleted = 0)
               ORDER BY id`,
            ),
          );
          if (!id) return;
          await client.invoices.delete(id);
          expected.get(id)?.deletedBy.push(device.name);
          return;
        }
        case "recordPayment": {
          const doc = random.pick(
            await db.queryAll<Row>(
              "SELECT id, balance_pesewas FROM invoices WHERE _is_deleted = 0 AND balance_pesewas > 0 ORDER BY id",
            ),
          );
          if (!doc) return;
          const balance = Number(doc["balance_pesewas"]);
          const amount = random.chance(0.3) ? balance : random.int(1, balance);
          const invoiceId = String(doc["id"]);
          const { id } = await device.ledger.recordPaymentLocally(
            { db, userId: owner.userId, today: "2026-03-02" },
            {
              invoiceId,
              amountPesewas: amount,
              accountId: CASH_ACCOUNT,
              paymentMethod: random.choose(PAYMENT_METHODS),
            },
          );
          record(id, "payment", device.name, { invoiceId, amount });
          wrote(invoiceId, device.name);
          return;
        }
        case "voidPayment": {
          const id = random.pick(
            await ids("SELECT id FROM payments WHERE _is_deleted = 0 ORDER BY id"),
          );
          if (!id) return;
          await device.ledger.voidPaymentLocally(db, id);
          expected.get(id)?.deletedBy.push(device.name);
          return;
        }
        case "cycle":
          await client.engine.runCycle();
          return;
        case "cycleInBackground":
          startCycle(device);
          return;
        case "toggleOnline":
          client.online = !client.online || random.chance(0.5);
          if (client.online) startCycle(device);
          return;
        case "pause":
          await sleep(random.int(0, 40));
          return;
      }
    }

    /** Mostly one of the device's own records, so that many keep a single writer. */
    /**
     * Half the time the record this device touched last (a user keeps working on one invoice),
     * else mostly one of its own records, so that many keep a single writer.
     */
    function mostlyOwn(device: string, ids: readonly string[]): string | undefined {
      const last = lastTouched.get(device);
      if (last && ids.includes(last) && random.chance(0.5)) return last;
      const own = ids.filter((id) => expected.get(id)?.creator === device);
      return random.pick(own.length > 0 && random.chance(0.8) ? own : ids);
    }

    function saveRequest(
      partyId: string,
      items: readonly string[],
      texts: Pick<SaveRequest, "notes" | "referenceNumber" | "termsAndConditions">,
    ): SaveRequest {
      const lineItems = Array.from({ length: random.int(1, 4) }, () => {
        const itemId = random.chance(0.5) ? random.pick(items) : undefined;
        return {
          ...(itemId ? { itemId } : {}),
          description: `Line ${String(random.int(1, 999))}`,
          quantity: random.int(1, 5),
          unitPricePesewas: random.int(100, 50_000),
          discountPesewas: random.chance(0.2) ? random.int(0, 100) : 0,
          taxRate: random.choose(TAX_CATEGORIES),
        };
      });
      return {
        partyId,
        invoiceDate: "2026-03-02",
        ...Object.fromEntries(Object.entries(texts).filter(([, v]) => v !== undefined)),
        lineItems,
        discountPesewas: random.chance(0.2) ? random.int(0, 500) : 0,
      };
    }
  } catch (error) {
    failures.push(
      `the run stopped: ${error instanceof Error ? (error.stack ?? error.message) : String(error)}`,
    );
  } finally {
    for (const device of devices) {
      device.client.engine.stopPeriodic();
      await settle(device).catch(() => undefined);
      await device.client.close().catch(() => undefined);
    }
    await proxy.close().catch(() => undefined);
    await service.dispose().catch(() => undefined);
  }

  const faults =
    [...proxy.struck.values()].reduce((a, b) => a + b, 0) + counts.kills + counts.reopened;
  const struck = [...proxy.struck.entries()].map(([kind, n]) => `${kind} ${String(n)}`).join(", ");
  const summary =
    `sync-check store=${options.store} seed=${String(options.seed)} clients=${String(options.clients)} ` +
    `operations=${String(counts.operations)} faults=${String(faults)} (kills ${String(counts.kills)}, ` +
    `reopened ${String(counts.reopened)}${struck ? `, ${struck}` : ""}) records=${String(expected.size)} ` +
    `refused-locally=${String(counts.refusals)} rejected=${String(counts.rejected)} result=${failures.length === 0 ? "PASS" : `FAIL (${String(failures.length)})`}`;
  return { summary, failures };
}

/** Every device online, cycles until no device has anything to send or receive. */
async function quiesce(devices: readonly Device[], service: SyncService, owner: Session) {
  for (let round = 0; round < 60; round += 1) {
    const head = await currentVersion(service, owner);
    let quiet = true;
    for (const device of devices) {
      device.client.online = true;
      await settle(device);
      await device.client.engine.runCycle();
      device.client.engine.stopPeriodic();
      const pending = await device.client.engine.queue.getPendingCount();
      if (pending > 0 || (await device.client.cursor()) < head) quiet = false;
      if (device.client.status().syncStatus === "error") quiet = false;
    }
    if (quiet && (await currentVersion(service, owner)) === head) return [];
    await sleep(20);
  }
  const states = await Promise.all(
    devices.map(async (d) => `${d.name}: ${String(d.client.status().syncError)}`),
  );
  return [`the devices did not settle after 60 rounds (${states.join("; ")})`];
}

async function pullPage(service: SyncService, owner: Session, since: number) {
  const answer: Envelope = await service.call(
    "POST",
    "/sync/pull",
    { deviceId: "checker-audit", sinceVersion: since },
    owner,
  );
  if (!answer.success) throw new Error(`pull failed: ${JSON.stringify(answer.errors)}`);
  return answer.data as {
    changes: {
      entityType: string;
      entityId: string;
      operation: string;
      payload?: Row;
      syncVersion: number;
    }[];
    currentVersion: number;
    hasMore: boolean;
  };
}

async function currentVersion(service: SyncService, owner: Session): Promise<number> {
  return (await pullPage(service, owner, Number.MAX_SAFE_INTEGER)).currentVersion;
}

/** The service's change log from version 0: each record's latest change. */
async function serviceLog(service: SyncService, owner: Session): Promise<ServiceLog> {
  const log: ServiceLog = new Map();
  let since = 0;
  for (;;) {
    const page = await pullPage(service, owner, since);
    for (const change of page.changes) {
      log.set(change.entityId, {
        entityType: change.entityType,
        operation: change.operation,
        payload: change.payload ?? {},
      });
      since = Math.max(since, change.syncVersion);
    }
    if (!page.hasMore || page.changes.length === 0) return log;
  }
}

async function verify(
  devices: readonly Device[],
  service: SyncService,
  owner: Session,
  companyId: string,
  expected: ReadonlyMap<string, Expected>,
): Promise<{ failures: string[]; rejected: number }> {
  const failures: string[] = [];
  let rejected = 0;
  const log = await serviceLog(service, owner);
  const audit = await openDevice(companyId, "audit", service.syncApi(owner));
  try {
    await audit.client.engine.initialSync();
    audit.client.engine.stopPeriodic();
    if (audit.client.status().syncError)
      failures.push(`fresh download failed: ${String(audit.client.status().syncError)}`);
    const queue = await queueState(devices);
    failures.push(...queue.failures);
    failures.push(...(await compareWithAudit(devices, audit, queue.rejected)));
    failures.push(...compareWithExpected(expected, log, queue.rejected, new Set([CASH_ACCOUNT])));
    failures.push(...checkDocuments(log, expected));
    for (const device of devices) {
      const made = new Set(
        [...expected]
          .filter(([, e]) => e.kind === "invoice" && e.creator === device.name)
          .map(([id]) => id),
      );
      failures.push(...(await checkLocalSeries(device, made)));
    }
    rejected = queue.rejected.size;
    if (queue.rejected.size > 0) {
      const reasons = [...queue.rejected.entries()]
        .slice(0, 5)
        .map(([id, r]) => `${id}: ${r.join(" | ")}`);
      console.log(
        `rejected changes (${String(queue.rejected.size)} records): ${reasons.join("; ")}`,
      );
    }
  } finally {
    await audit.client.close();
  }
  return { failures, rejected };
}
