// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, execSQL, initDatabase } from "@db/database";
import { runMigrations } from "@db/migrations/run-migrations";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { currentTaxRates, DEFAULT_TAX_RATES, setCurrentTaxRates } from "@money/levies";
import { forgetTaxRates, getTaxRates, TAX_RATE_CACHE_MS } from "@data/tax-rates";
import { localDatabase } from "@db/local-database";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

type Row = [type: string, rate: number, from: string, active?: number, to?: string];

async function insertRates(rows: Row[]): Promise<void> {
  for (const [i, [type, rate, from, active = 1, to = null]] of rows.entries()) {
    await execSQL(
      `INSERT INTO tax_rates
         (id, tax_type, rate, name, effective_from, effective_to, is_active, created_at, updated_at)
       VALUES (?, ?, ?, ?, ?, ?, ?, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')`,
      [`r${i}`, type, rate, `${type} ${from}`, from, to, active],
    );
  }
}

beforeEach(async () => {
  resetMemoryStores();
  forgetTaxRates();
  setCurrentTaxRates(DEFAULT_TAX_RATES);
  vi.useFakeTimers({ toFake: ["Date"], now: new Date("2026-03-01T10:00:00Z") });
  await initDatabase("c1");
  await runMigrations();
});

afterEach(async () => {
  vi.useRealTimers();
  await closeDatabase();
});

describe("getTaxRates", () => {
  it("takes the latest active row of each levy, with defaults for the rest", async () => {
    await insertRates([
      // The rates a new company starts with: the COVID-19 levy ends with 2025.
      ["VAT", 15, "2023-01-01"],
      ["NHIL", 2.5, "2023-01-01"],
      ["CovidLevy", 1, "2021-05-01", 1, "2025-12-31"],
      ["CovidLevy", 0, "2026-01-01"],
      // A later VAT row wins even before its date; an inactive later one does not.
      ["VAT", 16, "2027-01-01"],
      ["VAT", 20, "2028-01-01", 0],
      // Withholding tax takes no part in document totals.
      ["WHT", 7.5, "2029-01-01"],
    ]);
    const rates = await getTaxRates(localDatabase);
    expect(rates).toEqual({ vat: 16, nhil: 2.5, getfund: 2.5, covidLevy: 0, flatRate: 4 });
    expect(currentTaxRates()).toEqual(rates);
  });

  it.each([
    ["no rows", async () => {}],
    ["only inactive rows", () => insertRates([["VAT", 12.5, "2024-01-01", 0]])],
    ["a failing query", () => execSQL("DROP TABLE tax_rates")],
    ["no open database", () => closeDatabase()],
  ])("gives the defaults with %s and remembers them", async (_, arrange) => {
    setCurrentTaxRates({ ...DEFAULT_TAX_RATES, vat: 99 });
    await arrange();
    await expect(getTaxRates(localDatabase)).resolves.toEqual(DEFAULT_TAX_RATES);
    expect(currentTaxRates()).toEqual(DEFAULT_TAX_RATES);
  });

  it("reuses the loaded set for 60 seconds, then reads the table again", async () => {
    await insertRates([["VAT", 15, "2023-01-01"]]);
    expect((await getTaxRates(localDatabase)).vat).toBe(15);
    await execSQL("UPDATE tax_rates SET rate = 12.5");

    vi.setSystemTime(Date.now() + TAX_RATE_CACHE_MS - 1);
    expect((await getTaxRates(localDatabase)).vat).toBe(15);
    vi.setSystemTime(Date.now() + 1);
    expect((await getTaxRates(localDatabase)).vat).toBe(12.5);
    expect(currentTaxRates().vat).toBe(12.5);
  });

  it("reads inside a transaction through the transaction's handle, and the transaction commits", async () => {
    await insertRates([["VAT", 12.5, "2023-01-01"]]);
    const rates = await localDatabase.transaction(async (tx) => {
      await tx.execSQL("UPDATE tax_rates SET rate = 14");
      return getTaxRates(tx);
    });
    expect(rates.vat).toBe(14);
    expect(await localDatabase.queryOne("SELECT rate FROM tax_rates")).toEqual({ rate: 14 });
  });

  it("shares one read between calls made at the same time", async () => {
    await insertRates([["NHIL", 3, "2023-01-01"]]);
    const [a, b] = await Promise.all([getTaxRates(localDatabase), getTaxRates(localDatabase)]);
    expect(a).toEqual(b);
    expect(a.nhil).toBe(3);
    a.nhil = 50;
    expect((await getTaxRates(localDatabase)).nhil).toBe(3);
  });
});
