import { firstErrorMessage } from "@api/envelope";
import { refillNumberBlocks } from "@data/number-series";
import { applyPulledPage } from "@sync/apply-pulled-change";
import { downloadPercent } from "@sync/download-progress";
import { entityPriority } from "@data/entities";
import { downloadNumbering, downloadTaxRates } from "@sync/initial-download";
import { toPushPayload } from "@db/contract/wire-shape";
import {
  describeRefused,
  lastServiceVersion,
  returnToServiceCopy,
  type RefusedChange,
} from "@sync/refused-record";
import { planPushMarking } from "@sync/push-marking";
import { retryDelay } from "@sync/retry-schedule";
import { getCursor, getDeviceId, setMeta } from "@data/sync-meta";
import { Outbox, type QueueRow } from "@data/outbox";
import { requeueOrphans } from "@data/repositories/orphans";
import type { useSyncStatusStore } from "@sync/sync-status-store";
import type { LocalDatabase } from "@db/local-database";
import {
  pullResultSchema,
  pushResultSchema,
  type Envelope,
  type OnlineState,
  type PulledChange,
  type SyncApi,
} from "@sync/sync-types";
import { TableColumns } from "@db/table-columns";
import { withTimeLimit } from "@sync/time-limit";

export const PUSH_BATCH_SIZE = 50;
export const DEBOUNCE_MS = 2_000;
export const PERIODIC_MS = 300_000;
export const FAILURE_LIMIT = 10;
export const NOT_PUSHED_MESSAGE =
  "Your changes to this record have not reached the server yet. Please try again when you are online.";

export interface SyncEngineDeps {
  /** The open company database, or null while none is open. */
  database: () => LocalDatabase | null;
  /** Which company's database is open. */
  companyId: () => string | null;
  api: SyncApi;
  online: OnlineState;
  status: () => ReturnType<typeof useSyncStatusStore.getState>;
  log?: (message: string) => void;
  /** How long one request may take (`REQUEST_TIME_LIMIT_MS` unless given). */
  requestTimeLimitMs?: number;
  /** The jitter of the back-off after failures (`Math.random` unless given). */
  random?: () => number;
}

type CycleOutcome = { ok: true; settled: number } | { ok: false; message: string };

/** What one applied pull page tells the first download's progress. */
interface PulledPage {
  received: number;
  lastVersion: number;
  currentVersion: number;
}

/** A failure to reach the service at all, as opposed to an answer that says no. */
function isNetworkError(error: unknown): boolean {
  return error instanceof TypeError;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : "";
}

/**
 * Keeps the open company database in step with the service: pushes the queue of local changes,
 * pulls the service's change log, and publishes its state. One engine per running client.
 */
export class SyncEngine {
  readonly queue = new Outbox(() => this.db());
  private readonly columns = new TableColumns();
  private readonly listeners = new Set<() => void>();
  private running = false;
  private failures = 0;
  private periodic: ReturnType<typeof setInterval> | null = null;
  private stopOnlineWatch: (() => void) | null = null;
  private debounce: ReturnType<typeof setTimeout> | null = null;
  /** The back-off wait after a failed cycle. */
  private retry: ReturnType<typeof setTimeout> | null = null;
  /** The cycle under way, if any. */
  private current: Promise<CycleOutcome> | null = null;
  private initialSyncCompany: string | null = null;
  /** The service refused this user blocks of document numbers (no right to create documents). */
  private numberBlocksForbidden = false;

  /** The service calls, each with the time limit. */
  private readonly api: SyncApi;

  constructor(private readonly deps: SyncEngineDeps) {
    this.api = withTimeLimit(deps.api, deps.requestTimeLimitMs);
  }

  private db(): LocalDatabase {
    const db = this.deps.database();
    if (!db) throw new Error("No company database is open");
    return db;
  }

  private log(message: string): void {
    (this.deps.log ?? console.warn)(message);
  }

  get consecutiveFailures(): number {
    return this.failures;
  }

  get isPeriodicRunning(): boolean {
    return this.periodic !== null;
  }

  onSyncComplete(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private notifyComplete(): void {
    for (const listener of [...this.listeners]) listener();
  }

  private async call(request: () => Promise<Envelope>): Promise<Envelope> {
    try {
      return await request();
    } catch (error) {
      if (isNetworkError(error)) this.deps.online.markOffline();
      throw error;
    }
  }

  /** Publishes how many changes wait to be pushed and how many the service refused. */
  async refreshPendingCount(): Promise<void> {
    if (!this.deps.database()) return;
    const counts = await this.queue.getCounts();
    const status = this.deps.status();
    status.setPendingChanges(counts.pending);
    status.setRefusedChanges(counts.failed);
  }

  /** The changes the service refused, oldest first. */
  async refusedChanges(): Promise<RefusedChange[]> {
    const db = this.db();
    const rows = await this.queue.getFailed();
    const described: RefusedChange[] = [];
    for (const row of rows) described.push(await describeRefused(db, row));
    return described;
  }

  /** Offers a refused change to the service again, in a cycle two seconds from now. */
  async retryRefused(queueId: number): Promise<void> {
    await this.queue.retryFailed(queueId);
    await this.refreshPendingCount();
    this.scheduleCycle();
  }

  /** Drops a refused change; its record already holds the service's copy. */
  async discardRefused(queueId: number): Promise<void> {
    await this.queue.discardFailed(queueId);
    await this.refreshPendingCount();
  }

  /** Restarts the 2-second wait; one cycle runs after the last of a burst of changes. */
  scheduleCycle(): void {
    if (this.debounce) clearTimeout(this.debounce);
    this.debounce = setTimeout(() => {
      this.debounce = null;
      void this.runCycle();
    }, DEBOUNCE_MS);
  }

  /** Automatic sync: the periodic cycle, a cycle on reconnecting, and retries after failures. */
  startPeriodic(): void {
    this.setStopped(false);
    if (this.periodic) return;
    this.periodic = setInterval(() => {
      if (this.deps.online.isOnline()) void this.runCycle();
    }, PERIODIC_MS);
    let wasOnline = this.deps.online.isOnline();
    this.stopOnlineWatch = this.deps.online.subscribe((online) => {
      if (online && !wasOnline) void this.runCycle();
      wasOnline = online;
    });
  }

  stopPeriodic(): void {
    if (this.periodic) clearInterval(this.periodic);
    this.periodic = null;
    this.stopOnlineWatch?.();
    this.stopOnlineWatch = null;
    if (this.debounce) clearTimeout(this.debounce);
    this.debounce = null;
    this.cancelRetry();
  }

  /** The user's "Try again" on a stopped engine: automatic sync again, and a cycle now. */
  async restart(): Promise<void> {
    this.failures = 0;
    this.startPeriodic();
    await this.runCycle();
  }

  private setStopped(stopped: boolean): void {
    if (this.deps.status().syncStopped !== stopped) this.deps.status().setSyncStopped(stopped);
  }

  /** Runs a cycle after the back-off wait, while automatic sync is on. */
  private scheduleRetry(): void {
    this.cancelRetry();
    if (!this.periodic) return;
    this.retry = setTimeout(
      () => {
        this.retry = null;
        // Offline, the cycle on reconnecting takes its place.
        if (this.deps.online.isOnline()) void this.runCycle();
      },
      retryDelay(this.failures, this.deps.random),
    );
  }

  private cancelRetry(): void {
    if (this.retry) clearTimeout(this.retry);
    this.retry = null;
  }

  /** One regular cycle; nothing while another runs, while offline or without a database. */
  async runCycle(): Promise<void> {
    if (this.running || !this.deps.online.isOnline() || !this.deps.database()) return;
    await this.startCycle();
  }

  private startCycle(): Promise<CycleOutcome> {
    const cycle = this.cycle();
    this.current = cycle;
    return cycle;
  }

  private async cycle(): Promise<CycleOutcome> {
    this.running = true;
    this.cancelRetry();
    const status = this.deps.status();
    status.setSyncing();
    try {
      const settled = await this.cycleSteps();
      this.failures = 0;
      // The service answers again: automatic sync stopped by failures starts again.
      if (this.deps.status().syncStopped) this.startPeriodic();
      // A cycle pushes one batch; a backlog (a day's offline work, or several changes of one
      // record, which go one per push) drains through the cycles that follow it, two seconds
      // apart, instead of one batch per periodic tick.
      if (settled > 0 && this.deps.status().pendingChanges > 0) this.scheduleCycle();
      return { ok: true, settled };
    } catch (error) {
      const message = messageOf(error) || "Sync failed";
      this.failures += 1;
      status.setSyncError(message);
      if (this.failures >= FAILURE_LIMIT) {
        this.log("Sync stopped after too many consecutive failures");
        this.stopPeriodic();
        this.setStopped(true);
      } else {
        this.scheduleRetry();
      }
      return { ok: false, message };
    } finally {
      this.running = false;
      this.current = null;
    }
  }

  /** One cycle's work; answers how many pushed changes the service settled. */
  private async cycleSteps(): Promise<number> {
    await this.requeueOrphans();
    const settled = await this.push();
    await this.pull();
    await this.refillNumberBlocks();
    await this.refreshPendingCount();
    await this.queue.clearSynced();
    this.deps.status().setSynced();
    this.notifyComplete();
    return settled;
  }

  /**
   * Runs once per company database: a first download when this database has never pulled,
   * otherwise a background cycle. Opening another company's database starts afresh. Changes
   * made before a restart or a reload do not wait for the periodic cycle: a cycle follows at
   * once whenever anything is pending.
   */
  async initialSync(): Promise<void> {
    const company = this.deps.companyId();
    const status = this.deps.status();
    if (company !== this.initialSyncCompany) {
      this.initialSyncCompany = company;
      this.failures = 0;
      this.numberBlocksForbidden = false;
      this.columns.clear();
      status.resetInitialSync();
    }
    let downloaded: boolean | null = null;
    if (!this.deps.status().isInitialSyncDone) {
      if ((await getCursor(this.db())) > 0) {
        status.setInitialSyncDone();
        void downloadTaxRates(this.api, this.db());
      } else {
        downloaded = await this.firstDownload();
      }
    }
    await this.refreshPendingCount();
    this.startPeriodic();
    if (downloaded === false) this.scheduleRetry();
    // A first download just brought everything; a database that pulled before catches up.
    else if (downloaded === null || this.deps.status().pendingChanges > 0) void this.runCycle();
  }

  /** Answers whether the download went through; a failure counts as a failed cycle. */
  private async firstDownload(): Promise<boolean> {
    const status = this.deps.status();
    status.setSyncing();
    status.setDownloadProgress({ received: 0, percent: 0 });
    let received = 0;
    try {
      await this.pull((page) => {
        received += page.received;
        status.setDownloadProgress({
          received,
          percent: downloadPercent(page.lastVersion, page.currentVersion),
        });
      });
      await downloadNumbering(this.api, this.db());
      await this.refillNumberBlocks();
      await downloadTaxRates(this.api, this.db());
      status.setInitialSyncDone();
      status.setSynced();
      this.notifyComplete();
      return true;
    } catch (error) {
      this.failures += 1;
      status.setSyncError(messageOf(error) || "Initial sync failed");
      status.setInitialSyncDone();
      return false;
    }
  }

  /**
   * Brings the pending changes of these records to the service before a call that only the
   * service makes about them (a stock adjustment, a document action, a price for a party): the
   * service does not know a record this device made and has not pushed yet, and would act on its
   * older copy of one changed here. Fails, with the cycle's message, when they cannot be pushed.
   */
  async pushRecords(entityIds: readonly string[]): Promise<void> {
    if (!this.deps.database() || entityIds.length === 0) return;
    while ((await this.queue.pendingEntityIds(entityIds)).size > 0) {
      // A cycle under way may carry them; whatever it leaves, the next one takes.
      if (this.current) {
        await this.current;
        continue;
      }
      // Tried whatever the online flag says, as the service call after it is: the flag trails
      // a reconnection by up to one health check.
      const outcome = await this.startCycle();
      if (!outcome.ok) throw new Error(outcome.message);
      if (outcome.settled === 0) throw new Error(NOT_PUSHED_MESSAGE);
    }
  }

  /**
   * Tops up this device's blocks of document numbers while the service is reachable. A failure
   * leaves the cycle alone: the numbers left, and after them the marked ones, serve until the next.
   */
  private async refillNumberBlocks(): Promise<void> {
    if (this.numberBlocksForbidden) return;
    try {
      const result = await refillNumberBlocks(this.api, this.db());
      if (result.outcome === "refused" && result.code === "FORBIDDEN")
        this.numberBlocksForbidden = true;
    } catch (error) {
      this.log(`[sync] Document numbers not topped up: ${messageOf(error)}`);
    }
  }

  /** Offers again, as creates, live rows the service has never sent back and nothing queues. */
  private async requeueOrphans(): Promise<void> {
    for (const [type, count] of await requeueOrphans(this.db()))
      this.log(`[sync] Re-queued ${count} orphaned ${type} record(s)`);
  }

  /**
   * Pushes the oldest pending changes, one per record, and settles the answer: accepted changes
   * are synced; a refused one is kept as "failed" and its record returns to the service's copy.
   * Answers how many changes the service settled.
   */
  private async push(): Promise<number> {
    const batch = await this.queue.getPushBatch(PUSH_BATCH_SIZE);
    if (batch.length === 0) return 0;
    const deviceId = await getDeviceId(this.db());
    const changes = batch
      .map((row) => ({
        entityType: row.entity_type,
        entityId: row.entity_id,
        operation: row.operation,
        payload: toPushPayload(row.entity_type, JSON.parse(row.payload) as Record<string, unknown>),
        clientTimestamp: row.created_at,
      }))
      .sort((a, b) => entityPriority(a.entityType) - entityPriority(b.entityType));
    const envelope = await this.call(() => this.api.postQuiet("/sync/push", { deviceId, changes }));
    if (!envelope.success) throw new Error(firstErrorMessage(envelope, "Push failed"));
    const result = pushResultSchema.parse(envelope.data);
    const plan = planPushMarking(batch, result.accepted, result.rejected);
    const rows = new Map(batch.map((row) => [row.id, row]));
    const refused: {
      row: QueueRow;
      reason: string;
      copy: PulledChange | null | undefined;
      document: PulledChange | undefined;
    }[] = [];
    // An older service sends no copy with a refusal. The device reads it before marking
    // anything, so that a failed read leaves the whole batch to be pushed and answered again.
    for (const { id, reason, current, document } of plan.failed) {
      const row = rows.get(id);
      if (!row) continue;
      const older = current === undefined;
      const copy = older ? await this.readServiceCopy(row.entity_type, row.entity_id) : current;
      const paidOn =
        older && row.entity_type === "payment"
          ? await this.readDocumentCopy(row.entity_id)
          : document;
      refused.push({ row, reason, copy, document: paidOn });
    }
    await this.db().transaction(async (tx) => {
      const queue = new Outbox(() => tx);
      await queue.markSynced(plan.synced);
      for (const { row, reason } of refused) await queue.markFailed(row.id, reason);
      for (const { row, copy } of refused) {
        if (copy !== undefined)
          await returnToServiceCopy(tx, this.columns, row.entity_type, row.entity_id, copy);
      }
      // A refused payment's document returns too: the payment moved its paid figures here (a
      // void without queueing the document), and the service, having changed nothing, sends no
      // new copy of it.
      for (const { document } of refused) {
        if (document)
          await returnToServiceCopy(tx, this.columns, "invoice", document.entityId, document);
      }
    });
    return plan.synced.length + refused.length;
  }

  /**
   * The service's copy of a record, read through the pull: the change this device last took for
   * it, which carries the record as the service now holds it. Null when the service never sent
   * the record; undefined when there is nothing here to return or the answer does not hold it.
   */
  private async readServiceCopy(
    entityType: string,
    entityId: string,
  ): Promise<PulledChange | null | undefined> {
    const db = this.db();
    const version = await lastServiceVersion(db, entityType, entityId);
    if (version === null) return undefined;
    if (version === 0) return null;
    const deviceId = await getDeviceId(db);
    const envelope = await this.call(() =>
      this.api.postQuiet("/sync/pull", { deviceId, sinceVersion: version - 1 }),
    );
    if (!envelope.success) throw new Error(firstErrorMessage(envelope, "Pull failed"));
    const page = pullResultSchema.parse(envelope.data);
    const copy = page.changes.find((c) => c.syncVersion === version && c.entityId === entityId);
    if (!copy) this.log(`[sync] The service did not send ${entityType} ${entityId} back`);
    return copy;
  }

  /**
   * The service's copy of the document a payment here is against, read through the pull as
   * `readServiceCopy` reads it; undefined when there is none to return to (a document the service
   * never sent is left to its own change).
   */
  private async readDocumentCopy(paymentId: string): Promise<PulledChange | undefined> {
    const payment = await this.db().queryOne<{ invoice_id: string | null }>(
      "SELECT invoice_id FROM payments WHERE id = ?",
      [paymentId],
    );
    if (!payment?.invoice_id) return undefined;
    return (await this.readServiceCopy("invoice", payment.invoice_id)) ?? undefined;
  }

  /**
   * Pulls page after page; each page is applied, with its cursor, as one change, and then told to
   * `onPage` (how many changes it brought, the last version received, where the log ends now).
   */
  private async pull(onPage?: (page: PulledPage) => void): Promise<void> {
    const db = this.db();
    const deviceId = await getDeviceId(db);
    for (;;) {
      const cursor = await getCursor(db);
      const envelope = await this.call(() =>
        this.api.postQuiet("/sync/pull", { deviceId, sinceVersion: cursor }),
      );
      if (!envelope.success) throw new Error(firstErrorMessage(envelope, "Pull failed"));
      const page = pullResultSchema.parse(envelope.data);
      const next =
        page.changes.length > 0
          ? Math.max(...page.changes.map((c) => c.syncVersion))
          : Math.max(cursor, page.currentVersion);
      await db.transaction(async (tx) => {
        const pending = await this.queue.pendingEntityIds(
          page.changes.map((change) => change.entityId),
          tx,
        );
        await applyPulledPage(tx, this.columns, pending, page.changes);
        // Another cycle may have moved the cursor meanwhile: it only ever moves forward.
        if (next > (await getCursor(tx))) await setMeta(tx, "last_sync_version", String(next));
      });
      onPage?.({
        received: page.changes.length,
        lastVersion: next,
        currentVersion: page.currentVersion,
      });
      if (!page.hasMore) return;
      if (next <= cursor)
        throw new Error("Pull failed: the service reported more changes but sent none");
    }
  }
}
