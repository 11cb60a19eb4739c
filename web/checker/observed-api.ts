import { pushResultSchema, type SyncApi } from "@sync/sync-types";

/*
 * A device's service calls with the service's refusals taken down as they arrive: which change
 * of which record the service rejected, and why. The checker reads refusals here rather than from
 * the device's queue, which is the client's to keep as it sees fit.
 */
export type Refusals = Map<string, string[]>;

interface PushedChange {
  entityId?: unknown;
  operation?: unknown;
}

export function observedApi(api: SyncApi, device: string, refusals: Refusals): SyncApi {
  return {
    get: (path) => api.get(path),
    postQuiet: async (path, body) => {
      const answer = await api.postQuiet(path, body);
      if (path !== "/sync/push" || !answer.success) return answer;
      const result = pushResultSchema.safeParse(answer.data);
      if (!result.success) return answer;
      const changes = ((body as { changes?: PushedChange[] }).changes ?? []).filter(
        (change) => typeof change.entityId === "string",
      );
      for (const { entityId, reason } of result.data.rejected) {
        const operation = changes.find((c) => c.entityId === entityId)?.operation;
        refusals.set(entityId, [
          ...(refusals.get(entityId) ?? []),
          `${device}: ${String(operation)} rejected: ${reason}`,
        ]);
      }
      return answer;
    },
  };
}
