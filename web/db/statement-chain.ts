/**
 * A first-in-first-out chain of asynchronous tasks: each task starts only after the previous one
 * has settled, whether it succeeded or failed, and a task's failure reaches its own caller only.
 */
export type Enqueue = <T>(task: () => Promise<T>) => Promise<T>;

export function createStatementChain(): Enqueue {
  let tail: Promise<void> = Promise.resolve();
  return <T>(task: () => Promise<T>): Promise<T> => {
    const result = tail.then(task);
    tail = result.then(
      () => undefined,
      () => undefined,
    );
    return result;
  };
}
