// Bundled for the browser by dashboard-queries.run.ts: the dashboard's reads, timed inside
// Chromium over the company database that "/diagnostics/database" opens.
import {
  dashboardDates,
  readDashboard,
  readFigures,
  readLowStock,
  readRecentDocuments,
  readRecentPayments,
  type DashboardReader,
} from "@home/dashboard-queries";

const NOW = new Date(2026, 11, 15, 10, 0);

function reader(): DashboardReader {
  const db = window.lumenoDb;
  if (!db) throw new Error("the diagnostics page has not opened the database");
  return db;
}

const PARTS = {
  whole: (db: DashboardReader) => readDashboard(db, NOW),
  figures: (db: DashboardReader) => readFigures(db, dashboardDates(NOW)),
  recentDocuments: readRecentDocuments,
  recentPayments: readRecentPayments,
  lowStock: readLowStock,
};

/** Milliseconds of each run of one part; the first run is the cold one after a reload. */
async function timeDashboard(part: keyof typeof PARTS, runs: number): Promise<number[]> {
  const db = reader();
  const times: number[] = [];
  for (let i = 0; i < runs; i += 1) {
    const start = performance.now();
    await PARTS[part](db);
    times.push(performance.now() - start);
  }
  return times;
}

(window as unknown as { timeDashboard: typeof timeDashboard }).timeDashboard = timeDashboard;

/** SQLite's plan of every statement the dashboard runs. */
async function dashboardPlans(): Promise<string[]> {
  const db = reader();
  const statements: { sql: string; params: readonly (string | number | null)[] }[] = [];
  await readDashboard(
    {
      queryAll: async (sql, params = []) => {
        statements.push({ sql, params });
        return db.queryAll(sql, params);
      },
    },
    NOW,
  );
  const plans: string[] = [];
  for (const { sql, params } of statements) {
    const steps = await db.queryAll(`EXPLAIN QUERY PLAN ${sql}`, params);
    plans.push(steps.map((step) => String(step["detail"])).join("\n"));
  }
  return plans;
}

(window as unknown as { dashboardPlans: typeof dashboardPlans }).dashboardPlans = dashboardPlans;
