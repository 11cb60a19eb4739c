import { useCallback, useEffect, useRef, useState } from "react";
import { useDatabaseReady } from "@db/database-ready";
import { useSyncEngine } from "@data/sync-engine-context";

export interface LocalQueryResult<T> {
  data: T | undefined;
  isLoading: boolean;
  error: Error | null;
  refetch: () => void;
}

function asError(failure: unknown, fallback: string): Error {
  return failure instanceof Error ? failure : new Error(fallback);
}

/**
 * Runs a read on the local database: once it is ready, again when a dependency changes and after
 * every completed sync. Only the latest run's result is kept; results for a screen that has gone
 * are dropped.
 */
export function useLocalQuery<T>(
  query: () => Promise<T>,
  dependencies: readonly unknown[],
): LocalQueryResult<T> {
  const ready = useDatabaseReady();
  const engine = useSyncEngine();
  const [state, setState] = useState<{ data: T | undefined; error: Error | null }>({
    data: undefined,
    error: null,
  });
  const [isLoading, setLoading] = useState(false);
  const latestRun = useRef(0);
  const queryRef = useRef(query);
  useEffect(() => {
    queryRef.current = query;
  });

  const run = useCallback(() => {
    const runId = ++latestRun.current;
    setLoading(true);
    queryRef.current().then(
      (data) => {
        if (runId !== latestRun.current) return;
        setState({ data, error: null });
        setLoading(false);
      },
      (failure: unknown) => {
        if (runId !== latestRun.current) return;
        setState((s) => ({ data: s.data, error: asError(failure, "Query failed") }));
        setLoading(false);
      },
    );
  }, []);

  useEffect(() => {
    if (!ready) return undefined;
    let active = true;
    queueMicrotask(() => {
      if (active) run();
    });
    const stop = engine.onSyncComplete(run);
    return () => {
      active = false;
      stop();
      latestRun.current += 1; // drop whatever is still running
    };
    // The dependency values are the caller's; the query itself is read through the ref.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [ready, engine, run, ...dependencies]);

  // Loading means no answer yet: a run after a sync keeps the answer on screen, so that a form
  // built from it is not taken down (and what the user typed lost) while the read runs again.
  return { ...state, isLoading: isLoading && state.data === undefined, refetch: run };
}
