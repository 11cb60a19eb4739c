import type { ReactNode } from "react";
import { ErrorState } from "@ui/states";
import { notify } from "@ui/toaster";

/**
 * A read of one record as the data hooks give it; a request-cache query says "no answer yet" as
 * `isPending`.
 */
export interface RecordRead<T> {
  data?: T | null | undefined;
  isLoading: boolean;
  isPending?: boolean;
  error: Error | null;
}

/**
 * Shows `children` with the record once it is read, and keeps showing it while a later read
 * (a completed sync) runs, so a form open on it keeps what was typed; until the first answer
 * `loading`, and without a record the failure's message or `missing`.
 */
export function RecordLoad<T>({
  read,
  loading,
  missing,
  failure = "alert",
  children,
}: {
  read: RecordRead<T>;
  loading: ReactNode;
  missing: string;
  /** An alert line, or the error state with its icon. */
  failure?: "alert" | "state";
  children: (record: T) => ReactNode;
}) {
  if (read.data) return children(read.data);
  if (read.isPending ?? read.isLoading) return loading;
  const message = read.error?.message ?? missing;
  if (failure === "state") return <ErrorState message={message} />;
  return (
    <p role="alert" className="text-destructive">
      {message}
    </p>
  );
}

/** A save's answers: on success the word for it and what follows; on failure its message. */
export function saved<T>(done: string, then: (record: T) => void) {
  return {
    onSuccess: (record: T) => {
      notify.success(done);
      then(record);
    },
    onError: (error: Error) => notify.error(error.message),
  };
}
