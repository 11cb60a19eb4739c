import type { LocalDatabase } from "@db/local-database";
import { DEFAULT_TAX_RATES, setCurrentTaxRates, type TaxRateSet } from "@money/levies";

/** How long a loaded rate set is reused before the local table is read again. */
export const TAX_RATE_CACHE_MS = 60_000;

// The table is a read-only copy of the service's active rates, refreshed by synchronisation.
// Rows with the same date are taken in a fixed order so two loads never disagree.
const ACTIVE_RATES_SQL =
  "SELECT tax_type, rate FROM tax_rates WHERE is_active = 1 " +
  "ORDER BY effective_from DESC, updated_at DESC, id";

const FIELD_BY_TYPE: Readonly<Record<string, keyof TaxRateSet>> = {
  VAT: "vat",
  NHIL: "nhil",
  GETFund: "getfund",
  CovidLevy: "covidLevy",
};

let loaded: { rates: TaxRateSet; at: number } | null = null;
let loading: Promise<TaxRateSet> | null = null;

/**
 * The rates in force: for each levy the active row with the latest `effective_from` (a date in the
 * future included; `effective_to` is not consulted), the defaults for a levy without rows or when
 * the table cannot be read. The flat rate always keeps its default. The result is remembered for
 * the levy calculations and reused for 60 seconds. The table is read through `db`: inside a
 * transaction, the transaction's own handle.
 */
export function getTaxRates(db: LocalDatabase): Promise<TaxRateSet> {
  if (loaded && Date.now() - loaded.at < TAX_RATE_CACHE_MS)
    return Promise.resolve({ ...loaded.rates });
  loading ??= readRates(db).finally(() => {
    loading = null;
  });
  return loading;
}

/** The set from active rows in the order of ACTIVE_RATES_SQL: the first row of each levy. */
function foldRates(rows: readonly { tax_type: unknown; rate: unknown }[]): TaxRateSet {
  const rates: TaxRateSet = { ...DEFAULT_TAX_RATES };
  const seen = new Set<keyof TaxRateSet>();
  for (const row of rows) {
    const field = typeof row.tax_type === "string" ? FIELD_BY_TYPE[row.tax_type] : undefined;
    if (!field || seen.has(field)) continue;
    seen.add(field);
    const rate = Number(row.rate);
    // A damaged row must not tax documents: its levy keeps the default.
    if (Number.isFinite(rate) && rate >= 0) rates[field] = rate;
  }
  return rates;
}

/**
 * The set in force from the service's list of rates, by the same rule as the local table (for
 * screens that work through the service only).
 */
export function taxRateSetFrom(rates: readonly ServiceTaxRate[]): TaxRateSet {
  const active = rates
    .filter((r) => r.isActive)
    .sort(
      (a, b) =>
        b.effectiveFrom.localeCompare(a.effectiveFrom) ||
        b.updatedAt.localeCompare(a.updatedAt) ||
        (a.id < b.id ? -1 : a.id > b.id ? 1 : 0),
    );
  return foldRates(active.map((r) => ({ tax_type: r.taxType, rate: r.rate })));
}

async function readRates(db: LocalDatabase): Promise<TaxRateSet> {
  let rates: TaxRateSet;
  try {
    rates = foldRates(await db.queryAll<{ tax_type: unknown; rate: unknown }>(ACTIVE_RATES_SQL));
  } catch {
    // No database open, or the read failed: the defaults, as if no rows were found.
    rates = { ...DEFAULT_TAX_RATES };
  }
  loaded = { rates, at: Date.now() };
  setCurrentTaxRates(rates);
  return { ...rates };
}

/** Forgets the remembered set, so the next call reads the table (company switch, tests). */
export function forgetTaxRates(): void {
  loaded = null;
}

/** A rate as the service lists it. */
export interface ServiceTaxRate {
  id: string;
  taxType: string;
  rate: number;
  name: string;
  effectiveFrom: string;
  effectiveTo?: string | null | undefined;
  isActive: boolean;
  createdAt: string;
  updatedAt: string;
}

/**
 * Makes the local copy equal to `rates`, in one transaction: rows not among them are removed, so
 * a rate the service deactivated never keeps taxing documents here.
 */
export async function replaceTaxRates(
  db: LocalDatabase,
  rates: readonly ServiceTaxRate[],
): Promise<void> {
  await db.transaction(async (tx) => {
    await tx.execSQL(
      `DELETE FROM tax_rates${rates.length > 0 ? ` WHERE id NOT IN (${rates.map(() => "?").join(", ")})` : ""}`,
      rates.map((r) => r.id),
    );
    for (const r of rates) {
      await tx.execSQL(
        `INSERT OR REPLACE INTO tax_rates
           (id, tax_type, rate, name, effective_from, effective_to, is_active, created_at, updated_at)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)`,
        [
          r.id,
          r.taxType,
          r.rate,
          r.name,
          r.effectiveFrom,
          r.effectiveTo ?? null,
          r.isActive ? 1 : 0,
          r.createdAt,
          r.updatedAt,
        ],
      );
    }
  });
}
