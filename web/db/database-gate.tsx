import { useEffect, useState, type ReactNode } from "react";
import { closeDatabase, initDatabase } from "@db/database";
import { DatabaseReadyContext } from "@db/database-ready";
import { runMigrations } from "@db/migrations/run-migrations";
import "@db/database-gate.css";

const FALLBACK_ERROR = "Failed to initialize local database";

interface DatabaseGateProps {
  /** The signed-in user's selected company, or null when none is selected. */
  readonly companyId: string | null;
  readonly children: ReactNode;
  /** What "Retry" does; reloads the whole client unless given. */
  readonly onRetry?: () => void;
}

type Outcome =
  | { readonly companyId: string; readonly status: "ready" }
  | { readonly companyId: string; readonly status: "error"; readonly message: string };

/**
 * Opens and migrates the selected company's database before showing the screens that need it
 * "Setting up local database..." while it works, the wrapped screens once ready, or
 * "Database Error" with the error text and "Retry". An outcome for a company that is no longer
 * selected, or that arrives after the gate went away, is dropped.
 */
export function DatabaseGate({ companyId, children, onRetry = reloadClient }: DatabaseGateProps) {
  const [outcome, setOutcome] = useState<Outcome | null>(null);

  useEffect(() => {
    if (companyId === null) {
      closeDatabase().catch(() => undefined);
      return undefined;
    }
    let wanted = true;
    openAndMigrate(companyId).then(
      () => {
        if (wanted) setOutcome({ companyId, status: "ready" });
      },
      (error: unknown) => {
        if (!wanted) return;
        console.error("Failed to initialize database:", error);
        setOutcome({ companyId, status: "error", message: errorText(error) });
      },
    );
    return () => {
      wanted = false;
    };
  }, [companyId]);

  // An outcome belongs to one company: after a change the gate is "not ready" until the new one's.
  const current = companyId !== null && outcome?.companyId === companyId ? outcome : null;

  if (current?.status === "error") {
    return (
      <main className="database-gate" role="alert">
        <h1>Database Error</h1>
        <p className="database-gate-error-text">{current.message}</p>
        <button type="button" onClick={onRetry}>
          Retry
        </button>
      </main>
    );
  }
  if (current?.status === "ready") {
    return <DatabaseReadyContext value={true}>{children}</DatabaseReadyContext>;
  }
  return (
    <main className="database-gate" aria-busy="true">
      <div className="database-gate-spinner" aria-hidden="true" />
      <p>Setting up local database...</p>
    </main>
  );
}

async function openAndMigrate(companyId: string): Promise<void> {
  await initDatabase(companyId);
  await runMigrations();
}

function errorText(error: unknown): string {
  return error instanceof Error && error.message ? error.message : FALLBACK_ERROR;
}

function reloadClient(): void {
  window.location.reload();
}
