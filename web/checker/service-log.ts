import type { Envelope } from "@sync/sync-types";
import type { Session, SyncService } from "../e2e/sync-service";
import type { ServiceLog } from "./invariants";

/*
 * What the service holds at the end, read as the owner: the change log from version 0 (each
 * record as it is now) and the company's activity log, which names who made each change the
 * service took.
 */
type Row = Record<string, unknown>;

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

export async function currentVersion(service: SyncService, owner: Session): Promise<number> {
  return (await pullPage(service, owner, Number.MAX_SAFE_INTEGER)).currentVersion;
}

/** The service's change log from version 0: each record's latest change. */
export async function serviceLog(service: SyncService, owner: Session): Promise<ServiceLog> {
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

/** One entry of the activity log: who (`userId`) did what (`action`, e.g. "PartyDeleted") when. */
export interface Activity {
  userId: string | null;
  action: string;
  details: string | null;
  createdAt: string;
}

/** Every entry of the company's activity log, page by page (the screen reads only one). */
export async function activityLog(service: SyncService, owner: Session): Promise<Activity[]> {
  const entries: Activity[] = [];
  for (let page = 1; ; page += 1) {
    const answer = await service.call(
      "GET",
      `/team/audit-log?fromDate=2000-01-01&toDate=2999-12-31&pageSize=100&page=${String(page)}`,
      undefined,
      owner,
    );
    if (!answer.success) throw new Error(`activity log: ${JSON.stringify(answer.errors)}`);
    const found = answer.data as Activity[];
    entries.push(...found);
    if (found.length < 100) return entries;
  }
}
