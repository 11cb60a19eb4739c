import { createContext, useContext } from "react";

/**
 * Whether the selected company's local database is open and migrated, as `DatabaseGate` reports
 * it to the screens it wraps. Outside a gate (for example the point of sale) it is never ready,
 * so data operations there take the service path.
 */
export const DatabaseReadyContext = createContext(false);

export function useDatabaseReady(): boolean {
  return useContext(DatabaseReadyContext);
}
