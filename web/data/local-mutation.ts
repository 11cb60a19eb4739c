import { useCallback, useEffect, useRef, useState } from "react";
import { useSyncEngine } from "@data/sync-engine-context";

interface CallOptions<R> {
  onSuccess?: (result: R) => void;
  onError?: (error: Error) => void;
}

interface MutationOptions<R> extends CallOptions<R> {
  /** Whether the change writes the local database (and so needs a sync); true unless given. */
  queuesChange?: boolean;
}

export interface LocalMutationResult<V, R> {
  mutate: (variables: V, options?: CallOptions<R>) => void;
  mutateAsync: (variables: V) => Promise<R>;
  isLoading: boolean;
  error: Error | null;
}

/**
 * Runs a change on the local database. After a success it asks for a sync cycle (debounced),
 * refreshes the pending count and calls the success callbacks; a failure is kept as `error`,
 * passed to the error callbacks and raised by `mutateAsync`.
 */
export function useLocalMutation<V, R>(
  change: (variables: V) => Promise<R>,
  options: MutationOptions<R> = {},
): LocalMutationResult<V, R> {
  const engine = useSyncEngine();
  const [isLoading, setLoading] = useState(false);
  const [error, setError] = useState<Error | null>(null);
  const latest = useRef({ change, options });
  useEffect(() => {
    latest.current = { change, options };
  });

  const run = useCallback(
    async (variables: V, call: CallOptions<R> = {}): Promise<R> => {
      setLoading(true);
      setError(null);
      try {
        const result = await latest.current.change(variables);
        if (latest.current.options.queuesChange !== false) {
          engine.scheduleCycle();
          await engine.refreshPendingCount();
        }
        latest.current.options.onSuccess?.(result);
        call.onSuccess?.(result);
        return result;
      } catch (failure) {
        const err = failure instanceof Error ? failure : new Error("Mutation failed");
        setError(err);
        latest.current.options.onError?.(err);
        call.onError?.(err);
        throw err;
      } finally {
        setLoading(false);
      }
    },
    [engine],
  );

  const mutate = useCallback(
    (variables: V, call?: CallOptions<R>) => {
      run(variables, call).catch(() => undefined); // reported through error and the callbacks
    },
    [run],
  );

  return { mutate, mutateAsync: run, isLoading, error };
}
