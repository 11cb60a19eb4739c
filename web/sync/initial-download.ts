import { z } from "zod";
import { seriesFromDocuments, writeSeries } from "@data/number-series";
import { replaceTaxRates } from "@data/tax-rates";
import type { LocalDatabase } from "@db/local-database";
import type { SyncApi } from "@sync/sync-types";

const NUMBERING_FIELDS = [
  ["SaleInvoice", "invoicePrefix", "invoiceNextNum"],
  ["Estimate", "estimatePrefix", "estimateNextNum"],
  ["CreditNote", "creditNotePrefix", "creditNoteNextNum"],
  ["PurchaseBill", "purchaseBillPrefix", "purchaseBillNextNum"],
  ["DebitNote", "debitNotePrefix", "debitNoteNextNum"],
] as const;

const numberingSchema = z.record(z.string(), z.unknown());

/** Copies the service's document number series; on a failed call, derives them locally. */
export async function downloadNumbering(api: SyncApi, db: LocalDatabase): Promise<void> {
  try {
    const envelope = await api.get("/companies/current/numbering");
    if (!envelope.success || !envelope.data) return;
    const data = numberingSchema.parse(envelope.data);
    for (const [type, prefixField, nextField] of NUMBERING_FIELDS) {
      const prefix = data[prefixField];
      const next = data[nextField];
      if (prefix === undefined || prefix === null || next === undefined || next === null) continue;
      await writeSeries(db, type, String(prefix), String(next));
    }
  } catch {
    await deriveNumberingFromDocuments(db);
  }
}

async function deriveNumberingFromDocuments(db: LocalDatabase): Promise<void> {
  for (const [type] of NUMBERING_FIELDS) {
    const series = await seriesFromDocuments(db, type);
    if (series) await writeSeries(db, type, series.prefix, String(series.nextCounter));
  }
}

const taxRateSchema = z.object({
  id: z.string(),
  taxType: z.string(),
  rate: z.number(),
  name: z.string(),
  effectiveFrom: z.string(),
  effectiveTo: z.string().nullish(),
  isActive: z.boolean(),
  createdAt: z.string(),
  updatedAt: z.string(),
});

/**
 * Makes the local copy of the tax rates equal to the service's active ones. Rates the service
 * no longer lists as active are removed, so a deactivated rate never keeps taxing documents
 * here. Any failure leaves the copy as it was.
 */
export async function downloadTaxRates(api: SyncApi, db: LocalDatabase): Promise<void> {
  try {
    const envelope = await api.get("/tax-rates?isActive=true");
    if (!envelope.success) return;
    const rates = z.array(taxRateSchema).parse(envelope.data);
    await replaceTaxRates(db, rates);
  } catch {
    // The previous copy (or the built-in defaults) stays in force.
  }
}
