import { z } from "zod";
import { setMeta } from "@sync/sync-meta";
import type { SyncApi, SyncDatabase } from "@sync/sync-types";

const NUMBERING_FIELDS = [
  ["SaleInvoice", "invoicePrefix", "invoiceNextNum"],
  ["Estimate", "estimatePrefix", "estimateNextNum"],
  ["CreditNote", "creditNotePrefix", "creditNoteNextNum"],
  ["PurchaseBill", "purchaseBillPrefix", "purchaseBillNextNum"],
  ["DebitNote", "debitNotePrefix", "debitNoteNextNum"],
] as const;

const numberingSchema = z.record(z.string(), z.unknown());

/** Copies the service's document number series; on a failed call, derives them locally. */
export async function downloadNumbering(api: SyncApi, db: SyncDatabase): Promise<void> {
  try {
    const envelope = await api.get("/companies/current/numbering");
    if (!envelope.success || !envelope.data) return;
    const data = numberingSchema.parse(envelope.data);
    for (const [type, prefixField, nextField] of NUMBERING_FIELDS) {
      const prefix = data[prefixField];
      const next = data[nextField];
      if (prefix === undefined || prefix === null || next === undefined || next === null) continue;
      await setMeta(db, `invoice_${type}_prefix`, String(prefix));
      await setMeta(db, `invoice_${type}_next_num`, String(next));
    }
  } catch {
    await deriveNumberingFromDocuments(db);
  }
}

async function deriveNumberingFromDocuments(db: SyncDatabase): Promise<void> {
  for (const [type] of NUMBERING_FIELDS) {
    const row = await db.queryOne<{ top: string | null }>(
      "SELECT MAX(invoice_number) AS top FROM invoices WHERE document_type = ? AND _is_deleted = 0",
      [type],
    );
    const match = /^([A-Z]+)-(\d+)$/.exec(row?.top ?? "");
    if (!match?.[1] || !match[2]) continue;
    await setMeta(db, `invoice_${type}_prefix`, match[1]);
    await setMeta(db, `invoice_${type}_next_num`, String(Number.parseInt(match[2], 10) + 1));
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
export async function downloadTaxRates(api: SyncApi, db: SyncDatabase): Promise<void> {
  try {
    const envelope = await api.get("/tax-rates?isActive=true");
    if (!envelope.success) return;
    const rates = z.array(taxRateSchema).parse(envelope.data);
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
  } catch {
    // The previous copy (or the built-in defaults) stays in force.
  }
}
