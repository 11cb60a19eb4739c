import { appendFileSync } from "node:fs";
import { DEFAULT_PRICING, type EditorPricing } from "@documents/editor/form-values";
import { SyncService, type Session, type StoreKind } from "../e2e/sync-service";
import { closeAndReopen, openDevice, settle, startCycle, type Device } from "./device";
import { FaultProxy, type Fault } from "./fault-proxy";
import {
  checkDocuments,
  checkLocalSeries,
  compareWithAudit,
  compareWithExpected,
  queueState,
} from "./invariants";
import { observedApi, type Refusals } from "./observed-api";
import { Random } from "./random";
import {
  checkActivityRights,
  checkNumbers,
  checkSettled,
  checkTampers,
  checkVoids,
  type DeviceDocuments,
} from "./rights-invariants";
import { RightsScenarios } from "./rights-scenarios";
import { activityLog, currentVersion, serviceLog } from "./service-log";
import { keysOf, Team } from "./team";
import { CASH_ACCOUNT, EXPECTED_REFUSALS, Workload } from "./workload";

/*
 * The randomized multi-device sync checker. Several devices, each signed in as a member of the
 * company with a role of its own, run the client's real code (sync engine, repositories, the
 * document save path, the payment dialog's checks and the payment ledger) against the real
 * service through a proxy that spoils requests on purpose, while the service is killed and
 * started again at random points, the owner changes a member's role behind its device's back,
 * documents are voided while payments on them wait offline, and devices push changes beyond
 * their rights. At the end every device comes online, cycles run until nothing moves, and the
 * invariants in ./invariants.ts and ./rights-invariants.ts are checked. The seed decides the
 * workload and the faults.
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
  | "createForeignDocument"
  | "editDocument"
  | "deleteDocument"
  | "recordPayment"
  | "payInFull"
  | "voidPayment"
  | "voidDocument"
  | "voidRacingPayment"
  | "tamper"
  | "changeRole"
  | "refreshRights"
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
  createDocument: 8,
  createForeignDocument: 3,
  editDocument: 7,
  deleteDocument: 1,
  recordPayment: 7,
  payInFull: 3,
  voidPayment: 3,
  voidDocument: 1,
  voidRacingPayment: 2,
  tamper: 2,
  changeRole: 2,
  refreshRights: 2,
  cycle: 6,
  cycleInBackground: 8,
  toggleOnline: 4,
  pause: 2,
};

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Progress lines, to the file LUMENO_CHECK_TRACE names (for finding where a run hangs). */
function trace(line: string): void {
  const file = process.env["LUMENO_CHECK_TRACE"];
  if (file) appendFileSync(file, `${new Date().toISOString()} ${line}\n`);
}

/** The company's settings as the document editor reads them. */
async function companyPricing(service: SyncService, owner: Session): Promise<EditorPricing> {
  const answer = await service.call("GET", "/companies/current", undefined, owner);
  const company = (answer.data ?? {}) as Row;
  return {
    ...DEFAULT_PRICING,
    isFlatRate: company["taxScheme"] === "FlatRate",
    isTaxInclusive: company["isTaxInclusive"] === true,
    multiCurrencyEnabled: company["multiCurrencyEnabled"] === true,
  };
}

export async function runCheck(options: CheckOptions): Promise<CheckResult> {
  const random = new Random(options.seed);
  // A day-long sign-in: the long form outlasts the default 15 minutes.
  const service = new SyncService(options.store, undefined, ["--access-token-ttl", "86400"]);
  const counts = { operations: 0, kills: 0, reopened: 0, refusals: 0, rejected: 0 };
  const failures: string[] = [];
  const refusals: Refusals = new Map();
  let up = false;
  let restarting = 0;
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
      restarting += 1;
      void kill()
        .then(start)
        .finally(() => (restarting -= 1));
    },
  );
  const devices: Device[] = [];
  let workload: Workload | null = null;
  let scenarios: RightsScenarios | null = null;
  try {
    await start();
    await proxy.listen();
    const owner = await service.signIn(options.phone, "Checker Traders");
    const companyId = String(owner.companyId);
    await service.call("PUT", "/companies/current", { multiCurrencyEnabled: true }, owner);
    const team = new Team(service, owner);
    await team.form(options.clients, options.phone);
    const work = new Workload(random, await companyPricing(service, owner));
    workload = work;
    const rights = new RightsScenarios(
      work,
      team,
      service,
      () => proxy.baseUrl,
      () => up && restarting === 0 && !proxy.killUnderway,
      () => start(),
    );
    scenarios = rights;

    for (const member of team.members) {
      const device = await openDevice(companyId, {
        name: member.device,
        api: observedApi(
          service.syncApi(member.session, () => proxy.baseUrl),
          member.device,
          refusals,
        ),
        userId: member.session.userId,
        known: keysOf(member.history.current),
      });
      if (devices.length === 0) {
        await device.client.accounts.create({ id: CASH_ACCOUNT, type: "Cash", name: "Cash" });
        await device.client.sync();
      } else {
        await device.client.engine.initialSync();
      }
      device.client.engine.stopPeriodic();
      devices.push(device);
    }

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
          { kind: "hang-answer", path: "/sync/", ms: 0 },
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
        devices[index] = await closeAndReopen(device, companyId);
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
    const verified = await verify(devices, service, team, companyId, work, rights, refusals);
    failures.push(...verified.failures);
    counts.rejected = verified.rejected;

    async function perform(device: Device, action: Action, token: string): Promise<void> {
      const { client } = device;
      switch (action) {
        case "createParty":
          return work.createParty(device, token);
        case "updateParty":
          return work.updateParty(device, token);
        case "deleteParty":
          return work.deleteParty(device);
        case "createItem":
          return work.createItem(device, token);
        case "updateItem":
          return work.updateItem(device, token);
        case "deleteItem":
          return work.deleteItem(device);
        case "createDocument":
          return work.createDocument(device, token, false);
        case "createForeignDocument":
          return work.createDocument(device, token, true);
        case "editDocument":
          return work.editDocument(device, token);
        case "deleteDocument":
          return work.deleteDocument(device);
        case "recordPayment":
          await work.recordPayment(device, false);
          return;
        case "payInFull":
          await work.recordPayment(device, true);
          return;
        case "voidPayment":
          return work.voidPayment(device);
        case "voidDocument":
          return rights.voidDocument(device, token);
        case "voidRacingPayment":
          return rights.voidRacingPayment(device, devices, token);
        case "tamper":
          return rights.tamper(device, devices);
        case "changeRole":
          return rights.changeRole(devices);
        case "refreshRights":
          return rights.refreshRights(device);
        case "cycle":
          await client.engine.runCycle();
          return;
        case "cycleInBackground":
          startCycle(device);
          return;
        case "toggleOnline":
          client.online = !client.online || random.chance(0.5);
          if (client.online) {
            // Back online, the app renews its sign-in now and then, which brings its role.
            if (random.chance(0.5)) await rights.refreshRights(device);
            startCycle(device);
          }
          return;
        case "pause":
          await sleep(random.int(0, 40));
          return;
      }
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

  for (const failure of failures) trace(`failure: ${failure}`);
  const faults =
    [...proxy.struck.values()].reduce((a, b) => a + b, 0) + counts.kills + counts.reopened;
  const struck = [...proxy.struck.entries()].map(([kind, n]) => `${kind} ${String(n)}`).join(", ");
  const summary =
    `sync-check store=${options.store} seed=${String(options.seed)} clients=${String(options.clients)} ` +
    `operations=${String(counts.operations)} faults=${String(faults)} (kills ${String(counts.kills)}, ` +
    `reopened ${String(counts.reopened)}${struck ? `, ${struck}` : ""}) records=${String(workload?.expected.size ?? 0)} ` +
    `role-changes=${String(scenarios?.roleChanges ?? 0)} voids=${String(scenarios?.voided.size ?? 0)} ` +
    `void-races=${String(scenarios?.races ?? 0)} tampered=${String(scenarios?.tampers.length ?? 0)} ` +
    `refused-locally=${String(counts.refusals + (workload?.refusedForRights ?? 0))} rejected=${String(counts.rejected)} ` +
    `result=${failures.length === 0 ? "PASS" : `FAIL (${String(failures.length)})`}`;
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

async function verify(
  devices: readonly Device[],
  service: SyncService,
  team: Team,
  companyId: string,
  work: Workload,
  rights: RightsScenarios,
  refusals: Refusals,
): Promise<{ failures: string[]; rejected: number }> {
  const failures: string[] = [];
  const { owner } = team;
  const log = await serviceLog(service, owner);
  const audit = await openDevice(companyId, {
    name: "audit",
    api: service.syncApi(owner),
    userId: owner.userId,
    known: keysOf("Owner"),
  });
  try {
    await audit.client.engine.initialSync();
    audit.client.engine.stopPeriodic();
    if (audit.client.status().syncError)
      failures.push(`fresh download failed: ${String(audit.client.status().syncError)}`);
    const queue = await queueState(devices);
    // What the service refused, as the devices heard it and as their queues keep it.
    const rejected = new Map(refusals);
    for (const [id, reasons] of queue.rejected)
      rejected.set(id, [...(rejected.get(id) ?? []), ...reasons]);
    const changedAmounts = new Map<string, number[]>();
    for (const tamper of rights.tampers)
      if (tamper.amount !== undefined)
        changedAmounts.set(tamper.id, [...(changedAmounts.get(tamper.id) ?? []), tamper.amount]);
    const documents: DeviceDocuments = await Promise.all(
      devices.map(async (device) => ({
        device: device.name,
        rows: await device.client.db.queryAll<Row>("SELECT * FROM invoices WHERE _is_deleted = 0"),
      })),
    );

    failures.push(...queue.failures);
    failures.push(...(await compareWithAudit(devices, audit)));
    failures.push(
      ...compareWithExpected(work.expected, log, rejected, new Set([CASH_ACCOUNT]), changedAmounts),
    );
    failures.push(...checkDocuments(log));
    failures.push(...checkNumbers(log, (id) => work.expected.get(id)?.creator));
    failures.push(...checkSettled(log, documents));
    failures.push(...checkVoids(rights.voided, log, documents));
    const memberOf = (userId: string) => team.byUser(userId);
    failures.push(...checkTampers(rights.tampers, log, memberOf, rights.voidAttempts));
    failures.push(...checkActivityRights(await activityLog(service, owner), memberOf));
    for (const device of devices) {
      const made = new Set(
        [...work.expected]
          .filter(([, e]) => e.kind === "invoice" && e.creator === device.name)
          .map(([id]) => id),
      );
      failures.push(...(await checkLocalSeries(device, made)));
    }
    if (rejected.size > 0) {
      const reasons = [...rejected.entries()]
        .slice(0, 5)
        .map(([id, r]) => `${id}: ${r.join(" | ")}`);
      console.log(`rejected changes (${String(rejected.size)} records): ${reasons.join("; ")}`);
    }
    return { failures, rejected: rejected.size };
  } finally {
    await audit.client.close();
  }
}
