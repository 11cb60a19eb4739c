import { useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useDatabaseReady } from "@db/database-ready";
import { useLocalMutation, type LocalMutationResult } from "@data/local-mutation";
import { useLocalQuery } from "@data/local-query";
import { OFFLINE_ENTITIES, type EntityWord } from "@data/offline-entities";
import { useWritePermissions, type WritePermission } from "@data/write-permissions";

// The one place where a data operation of the offline entities chooses its path: the company's
// local database while it is ready, the service (through the request cache) otherwise. The
// choice is made afresh at every use, so a screen opened before the database was ready moves to
// the local path once it is.

export const NO_PERMISSION_MESSAGE = "You do not have permission to perform this action.";

/**
 * Refuses a local write the user has no right to make. The service checks the same keys when the
 * change is pushed, but by then the screen would long have reported success.
 */
export function assertAllowed(permissions: ReadonlySet<WritePermission>, needed: WritePermission) {
  if (!permissions.has(needed)) throw new Error(NO_PERMISSION_MESSAGE);
}

/** Marks stale every cached answer of the words a change of `entity` touches. */
export async function invalidateAfterChange(client: QueryClient, entity: EntityWord) {
  await Promise.all(
    OFFLINE_ENTITIES[entity].invalidates.map((word) =>
      client.invalidateQueries({ queryKey: [word] }),
    ),
  );
}

export interface RecordReadOptions<T> {
  /** The cache key: the entity word first, then the request's parameters. */
  key: readonly [EntityWord, ...unknown[]];
  local: () => Promise<T>;
  service: () => Promise<T>;
  /**
   * Read the service when the local read finds nothing (`null`): a document not yet pulled
   * opens from the service.
   */
  serviceWhenMissing?: boolean;
}

export interface RecordReadResult<T> {
  data: T | undefined;
  isLoading: boolean;
  error: Error | null;
  refetch: () => void;
}

export function useRecordRead<T>(operation: RecordReadOptions<T>): RecordReadResult<T> {
  const ready = useDatabaseReady();
  const keyText = JSON.stringify(operation.key);
  // Each local answer remembers its key, so an answer for the previous key never counts as
  // "not found" for the next one.
  const local = useLocalQuery(
    async () => ({ key: keyText, value: await operation.local() }),
    [keyText],
  );
  const current = local.data?.key === keyText ? local.data : undefined;
  const localMissed = ready && current?.value === null && local.error === null;
  const useService = !ready || (operation.serviceWhenMissing === true && localMissed);
  const remote = useQuery({
    queryKey: operation.key,
    queryFn: operation.service,
    enabled: useService,
  });

  if (useService) {
    return {
      data: remote.data,
      isLoading: remote.isLoading,
      error: remote.error,
      refetch: () => void remote.refetch(),
    };
  }
  return {
    data: local.data?.value,
    isLoading: current === undefined && local.error === null,
    error: local.error,
    refetch: local.refetch,
  };
}

export interface RecordChangeOptions<V, R> {
  entity: EntityWord;
  /** The key the change needs; a local write without it is refused before it runs. */
  permission: WritePermission;
  local: (variables: V) => Promise<R>;
  service: (variables: V) => Promise<R>;
  onSuccess?: (result: R) => void;
  onError?: (error: Error) => void;
}

/**
 * A create, update or delete on whichever path is current. After a success the cached answers
 * of the entity's words are invalidated (on either path); a local change also schedules a sync.
 */
export function useRecordChange<V, R>(
  operation: RecordChangeOptions<V, R>,
): LocalMutationResult<V, R> {
  const ready = useDatabaseReady();
  const permissions = useWritePermissions();
  const queryClient = useQueryClient();
  return useLocalMutation(
    async (variables: V) => {
      if (!ready) return operation.service(variables);
      assertAllowed(permissions, operation.permission);
      return operation.local(variables);
    },
    {
      queuesChange: ready,
      onSuccess: (result) => {
        void invalidateAfterChange(queryClient, operation.entity);
        operation.onSuccess?.(result);
      },
      ...(operation.onError ? { onError: operation.onError } : {}),
    },
  );
}
