import { useEffect, useState } from "react";
import { useSearchParams } from "react-router";
import { closeDatabase, execSQL, getDb, queryAll, queryOne } from "@db/database";
import { DatabaseGate } from "@db/database-gate";
import { runInTransaction } from "@db/transaction";

/*
 * "/diagnostics/database?company=ID", in development and test builds only (the route table leaves
 * it out of the production build): opens one company's local database through the real
 * `DatabaseGate`, outside the sign-in guard, and shows its schema version and tables with their
 * row counts. While the page is shown it also puts the module's operations on `window.lumenoDb`,
 * so that the browser flows and the benchmarks can drive the database inside the built client.
 * The page never talks to the service.
 */

const diagnosticsApi = { execSQL, queryAll, queryOne, runInTransaction, closeDatabase, getDb };
export type DatabaseDiagnosticsApi = typeof diagnosticsApi;

declare global {
  interface Window {
    lumenoDb?: DatabaseDiagnosticsApi;
  }
}

interface TableSummary {
  readonly name: string;
  readonly rows: number;
}

export function DatabaseDiagnosticsPage() {
  const [params] = useSearchParams();
  const companyId = params.get("company");
  if (!companyId) {
    return (
      <main className="page">
        <h1>Local database</h1>
        <p>Open this page with ?company= and a company id.</p>
      </main>
    );
  }
  return (
    <DatabaseGate companyId={companyId}>
      <DatabaseSummary companyId={companyId} />
    </DatabaseGate>
  );
}

function DatabaseSummary({ companyId }: { readonly companyId: string }) {
  const [summary, setSummary] = useState<{ version: string; tables: TableSummary[] } | null>(null);

  useEffect(() => {
    window.lumenoDb = diagnosticsApi;
    let shown = true;
    readSummary().then(
      (result) => shown && setSummary(result),
      (error: unknown) => console.error("Failed to read the database summary:", error),
    );
    return () => {
      shown = false;
      delete window.lumenoDb;
    };
  }, []);

  return (
    <main className="page">
      <h1>Local database</h1>
      <p>
        Company <code>{companyId}</code>, schema version{" "}
        <span data-testid="schema-version">{summary?.version ?? "…"}</span>
      </p>
      <table>
        <tbody>
          {summary?.tables.map((table) => (
            <tr key={table.name}>
              <td>{table.name}</td>
              <td>{table.rows}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </main>
  );
}

async function readSummary(): Promise<{ version: string; tables: TableSummary[] }> {
  const version = await queryOne("SELECT value FROM _sync_meta WHERE key = 'schema_version'");
  const names = await queryAll(
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
  );
  const tables: TableSummary[] = [];
  for (const { name } of names) {
    const count = await queryOne(`SELECT count(*) AS n FROM "${String(name)}"`);
    tables.push({ name: String(name), rows: Number(count?.["n"] ?? 0) });
  }
  return { version: String(version?.["value"] ?? "none"), tables };
}
