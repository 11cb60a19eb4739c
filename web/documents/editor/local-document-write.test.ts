// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, initDatabase, queryAll, queryOne } from "@db/database";
import { runMigrations } from "@db/migrations/run-migrations";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { forgetTaxRates } from "@data/tax-rates";
import type { SaveRequest } from "@documents/editor/document-draft";
import { DEFAULT_PRICING } from "@documents/editor/form-values";
import { createLocalDocument, updateLocalDocument } from "@documents/editor/local-document-write";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

beforeEach(async () => {
  resetMemoryStores();
  forgetTaxRates();
  await initDatabase("editor-write-test");
  await runMigrations();
});
afterEach(async () => {
  await closeDatabase();
});

const line = (unitPricePesewas: number, quantity = 1) => ({
  description: "Rice",
  quantity,
  unitPricePesewas,
  discountPesewas: 0,
  taxRate: "Standard" as const,
});
const request = (lines = [line(1000, 3)]): SaveRequest => ({
  partyId: "p1",
  invoiceDate: "2026-03-01",
  lineItems: lines,
  discountPesewas: 0,
});

describe("saving a document locally", () => {
  it("stores the number, document, lines and one queued change together", async () => {
    const saved = await createLocalDocument("SaleInvoice", request(), DEFAULT_PRICING, "u1");
    expect(saved.invoiceNumber).toBe("INV-0001");
    expect(
      await queryOne("SELECT invoice_number, total_pesewas, balance_pesewas, status FROM invoices"),
    ).toEqual({
      invoice_number: "INV-0001",
      total_pesewas: 3630,
      balance_pesewas: 3630,
      status: "Draft",
    });
    const queued = await queryAll("SELECT operation, payload FROM _sync_queue");
    expect(queued).toHaveLength(1);
    const payload = JSON.parse(String(queued[0]?.["payload"])) as Record<string, unknown>;
    expect(payload).toMatchObject({ invoice_number: "INV-0001", total_pesewas: 3630 });
    expect(payload["line_items"]).toHaveLength(1);
    const second = await createLocalDocument("SaleInvoice", request(), DEFAULT_PRICING, "u1");
    expect(second.invoiceNumber).toBe("INV-0002");
  });

  it("keeps an estimate's valid-until date on the device and in the queued change", async () => {
    await createLocalDocument(
      "Estimate",
      { ...request(), validUntilDate: "2026-03-31" },
      DEFAULT_PRICING,
      "u1",
    );
    expect(await queryOne("SELECT invoice_number, valid_until_date FROM invoices")).toEqual({
      invoice_number: "EST-0001",
      valid_until_date: "2026-03-31",
    });
    const queued = await queryOne("SELECT payload FROM _sync_queue");
    expect(JSON.parse(String(queued?.["payload"]))).toMatchObject({
      valid_until_date: "2026-03-31",
    });
  });

  it("stores nothing and takes no number when the write fails", async () => {
    const broken = request([{ ...line(1000), description: JSON.parse("null") as string }]);
    await expect(
      createLocalDocument("SaleInvoice", broken, DEFAULT_PRICING, "u1"),
    ).rejects.toThrow();
    expect(await queryAll("SELECT id FROM invoices")).toEqual([]);
    expect(await queryAll("SELECT id FROM _sync_queue")).toEqual([]);
    const saved = await createLocalDocument("SaleInvoice", request(), DEFAULT_PRICING, "u1");
    expect(saved.invoiceNumber).toBe("INV-0001");
  });

  it("an edit keeps number and status, replaces the lines and keeps what was paid", async () => {
    const saved = await createLocalDocument("Estimate", request(), DEFAULT_PRICING, "u1");
    await queryAll("UPDATE invoices SET paid_pesewas = 1000");
    const edited = await updateLocalDocument(saved.id, request([line(500), line(200, 2)]), {
      ...DEFAULT_PRICING,
      isFlatRate: true,
    });
    expect(edited).toEqual(saved);
    expect(
      await queryOne(
        "SELECT invoice_number, status, total_pesewas, balance_pesewas, vat_rate_used FROM invoices",
      ),
    ).toEqual({
      invoice_number: "EST-0001",
      status: "Draft",
      total_pesewas: 936,
      balance_pesewas: 0,
      vat_rate_used: 4,
    });
    expect(
      await queryAll("SELECT total_pesewas FROM invoice_line_items ORDER BY sort_order"),
    ).toEqual([{ total_pesewas: 520 }, { total_pesewas: 416 }]);
  });
});
