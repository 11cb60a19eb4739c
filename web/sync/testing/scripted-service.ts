import { DOCUMENT_TYPE_INFO, type DocumentType } from "@data/document-types";
import type { Envelope, PulledChange, Rejection, SyncApi } from "@sync/sync-types";

const NUMBERING_FIELD: Record<string, string> = {
  SaleInvoice: "invoice",
  Estimate: "estimate",
  CreditNote: "creditNote",
  PurchaseBill: "purchaseBill",
  DebitNote: "debitNote",
};

export interface PushedChange {
  entityType: string;
  entityId: string;
  operation: string;
  payload: Record<string, unknown>;
  clientTimestamp: string;
}

interface StoredRecord {
  entityType: string;
  /** Null once deleted. */
  payload: Record<string, unknown> | null;
  version: number;
}

/**
 * The service's side of the sync protocol for engine tests: records, a change log with versions
 * whose entries carry each record as it is now (as the service's pull does), pages of
 * `pageSize`, and a rule deciding which pushed changes are refused. Pushed changes are logged as
 * the service would (so they come back on the next pull). A refusal carries the record's
 * current copy (and a payment's, its document's) unless `sendsCurrent` is off, as with an older
 * service.
 */
export class ScriptedService implements SyncApi {
  readonly log: Omit<PulledChange, "payload">[] = [];
  readonly records = new Map<string, StoredRecord>();
  readonly pushes: PushedChange[][] = [];
  readonly pulls: number[] = [];
  pageSize = 100;
  sendsCurrent = true;
  reject: (change: PushedChange) => string | null = () => null;
  failNext: Envelope | Error | null = null;
  numbering: Envelope = { success: true, data: {} };
  /** Each series' next counter, as the service advances it when it sets blocks aside. */
  readonly series = new Map<string, number>();
  readonly blockRequests: {
    deviceId: string;
    blocks: { documentType: string; count: number }[];
  }[] = [];
  /** An answer that replaces the blocks the next block request would get. */
  blocksAnswer: Envelope | null = null;
  taxRates: Envelope = { success: true, data: [] };

  append(change: Omit<PulledChange, "syncVersion">): PulledChange {
    const syncVersion = this.log.length + 1;
    this.records.set(change.entityId, {
      entityType: change.entityType,
      payload: change.operation === "delete" ? null : (change.payload ?? null),
      version: syncVersion,
    });
    const logged = { entityType: change.entityType, entityId: change.entityId, syncVersion };
    this.log.push({ ...logged, operation: change.operation });
    return { ...change, syncVersion };
  }

  /** The log entry as a pull carries it: with the record as it is now. */
  private asPulled(entry: Omit<PulledChange, "payload">): PulledChange {
    const record = this.records.get(entry.entityId);
    const payload = entry.operation === "delete" ? null : (record?.payload ?? null);
    return { ...entry, payload };
  }

  /** The record as a pull would carry it now, or null when the service never held it. */
  current(entityId: string): PulledChange | null {
    const record = this.records.get(entityId);
    const entry = record && this.log[record.version - 1];
    return entry ? this.asPulled(entry) : null;
  }

  /** A payment's document as a pull would carry it: the one it is held against, else the one named. */
  private documentOf(change: PushedChange): PulledChange | null {
    const held = this.records.get(change.entityId)?.payload?.["invoiceId"];
    const id = typeof held === "string" ? held : change.payload["invoiceId"];
    return typeof id === "string" ? this.current(id) : null;
  }

  private takeFailure(): Envelope | null {
    const failure = this.failNext;
    this.failNext = null;
    if (failure instanceof Error) throw failure;
    return failure;
  }

  async postQuiet(path: string, body: unknown): Promise<Envelope> {
    const failure = this.takeFailure();
    if (failure) return failure;
    if (path === "/sync/push") {
      const { changes } = body as { changes: PushedChange[] };
      this.pushes.push(changes);
      const accepted: string[] = [];
      const rejected: Rejection[] = [];
      for (const change of changes) {
        const reason = this.reject(change);
        if (reason) {
          const refusal: Rejection = { entityId: change.entityId, reason };
          if (this.sendsCurrent) {
            refusal.entityType = change.entityType;
            refusal.current = this.current(change.entityId);
            const document = change.entityType === "payment" && this.documentOf(change);
            if (document) refusal.document = document;
          }
          rejected.push(refusal);
          continue;
        }
        accepted.push(change.entityId);
        const stored = this.records.get(change.entityId)?.payload;
        this.append({
          entityType: change.entityType,
          entityId: change.entityId,
          operation: change.operation,
          // The service keeps the complete row; a pushed row replaces it whole.
          payload:
            change.operation === "delete"
              ? null
              : {
                  createdAt: stored?.["createdAt"] ?? change.clientTimestamp,
                  updatedAt: change.clientTimestamp,
                  ...change.payload,
                },
        });
      }
      return { success: true, data: { accepted, rejected } };
    }
    if (path === "/sync/pull") {
      const { sinceVersion } = body as { sinceVersion: number };
      this.pulls.push(sinceVersion);
      const after = this.log.filter((c) => c.syncVersion > sinceVersion);
      const changes = after.slice(0, this.pageSize).map((entry) => this.asPulled(entry));
      return {
        success: true,
        data: { changes, currentVersion: this.log.length, hasMore: after.length > changes.length },
      };
    }
    if (path === "/companies/current/numbering/blocks") {
      const request = body as ScriptedService["blockRequests"][number];
      this.blockRequests.push(request);
      if (this.blocksAnswer) return this.blocksAnswer;
      // The series the numbering answer describes, else the type's default starting at 1.
      const numbering = (this.numbering.data ?? {}) as Record<string, unknown>;
      const blocks = request.blocks.map(({ documentType, count }) => {
        const field = NUMBERING_FIELD[documentType];
        const first = this.series.get(documentType) ?? Number(numbering[`${field}NextNum`] ?? 1);
        this.series.set(documentType, first + count);
        const prefix =
          (numbering[`${field}Prefix`] as string | undefined) ??
          DOCUMENT_TYPE_INFO[documentType as DocumentType].defaultPrefix;
        return { documentType, prefix, firstNumber: first, lastNumber: first + count - 1 };
      });
      return { success: true, data: { deviceCode: 1, blocks } };
    }
    throw new Error(`unexpected POST ${path}`);
  }

  async get(path: string): Promise<Envelope> {
    const failure = this.takeFailure();
    if (failure) return failure;
    if (path === "/companies/current/numbering") return this.numbering;
    if (path === "/tax-rates?isActive=true") return this.taxRates;
    throw new Error(`unexpected GET ${path}`);
  }
}
