// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, initDatabase, queryAll } from "@db/database";
import { runMigrations } from "@db/migrations/run-migrations";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { applyPulledPage } from "@sync/apply-pulled-change";
import { localDatabase } from "@db/local-database";
import type { PulledChange } from "@sync/sync-types";
import { TableColumns } from "@db/table-columns";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

const STAMPS = { createdAt: "2026-01-01T00:00:00Z", updatedAt: "2026-01-01T00:00:00Z" };
let version = 0;
const upsert = (entityType: string, entityId: string, payload: object): PulledChange => ({
  entityType,
  entityId,
  operation: "update",
  payload: { ...STAMPS, ...payload },
  syncVersion: ++version,
});
const party = (id: string, name: string) => upsert("party", id, { name, type: "Customer" });

beforeEach(async () => {
  resetMemoryStores();
  version = 0;
  await initDatabase("c1");
  await runMigrations();
});
afterEach(async () => {
  await closeDatabase();
});

const apply = (changes: PulledChange[], pending: string[] = []) =>
  localDatabase.transaction((tx) =>
    applyPulledPage(tx, new TableColumns(), new Set(pending), changes),
  );

describe("applying a pulled page with shared statements", () => {
  it("ends as applying each change in turn would", async () => {
    await localDatabase.execSQL(
      `INSERT INTO parties (id, name, type, created_at, updated_at, _sync_status, _sync_version)
       VALUES ('mine', 'Local edit', 'Customer', 'x', 'x', 'pending', 0)`,
    );
    const runOf60 = Array.from({ length: 60 }, (_, i) => party(`p${i}`, `Customer ${i}`));
    await apply(
      [
        ...runOf60,
        upsert("item", "i1", {
          name: "Milo",
          type: "Product",
          salePricePesewas: 350,
          drugSchedule: "OTC",
          requiresPrescription: true,
          notAColumn: "x",
        }),
        party("p1", "Renamed"),
        { entityType: "party", entityId: "p2", operation: "delete", syncVersion: ++version },
        party("mine", "Service copy"),
        party("p3", "Renamed again"),
        party("p3", "Renamed last"),
      ],
      ["mine"],
    );
    const rows = await queryAll(
      "SELECT id, name, _is_deleted, _sync_version FROM parties WHERE id IN ('p1', 'p2', 'p3', 'p59', 'mine') ORDER BY id",
    );
    expect(rows).toEqual([
      { id: "mine", name: "Local edit", _is_deleted: 0, _sync_version: 64 },
      { id: "p1", name: "Renamed", _is_deleted: 0, _sync_version: 62 },
      { id: "p2", name: "Customer 2", _is_deleted: 1, _sync_version: 63 },
      { id: "p3", name: "Renamed last", _is_deleted: 0, _sync_version: 66 },
      { id: "p59", name: "Customer 59", _is_deleted: 0, _sync_version: 60 },
    ]);
    await expect(queryAll("SELECT COUNT(*) AS n FROM parties")).resolves.toEqual([{ n: 61 }]);
    await expect(
      queryAll("SELECT drug_schedule, requires_prescription FROM items WHERE id = 'i1'"),
    ).resolves.toEqual([{ drug_schedule: "OTC", requires_prescription: 1 }]);
  });

  it("names the change at fault when a shared statement fails, and keeps nothing of the page", async () => {
    const broken = upsert("party", "bad", { name: null, type: "Customer" });
    await expect(apply([party("p1", "A"), broken, party("p2", "B")])).rejects.toThrow(
      /^Could not apply party bad: .*NOT NULL/,
    );
    await expect(queryAll("SELECT id FROM parties")).resolves.toEqual([]);
  });
});
