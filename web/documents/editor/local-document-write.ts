import type { Row } from "@data/repositories/local-repository";
import { repositories } from "@data/repositories/instances";
import type { DocumentType } from "@data/document-types";
import { takeNextNumber } from "@data/number-series";
import { settleDocument } from "@money/foreign";
import { getTaxRates } from "@data/tax-rates";
import { localDatabase } from "@db/local-database";
import { documentFigures } from "@documents/editor/document-figures";
import type { SaveRequest } from "@documents/editor/document-draft";
import type { EditorPricing } from "@documents/editor/form-values";

export interface SavedDocument {
  id: string;
  invoiceNumber: string;
}

function optional(value: string | undefined): string | null {
  return value === undefined || value === "" ? null : value;
}

function requestTexts(request: SaveRequest): Row {
  return {
    party_id: request.partyId ?? "",
    invoice_date: request.invoiceDate ?? "",
    due_date: optional(request.dueDate),
    valid_until_date: optional(request.validUntilDate),
    reference_number: optional(request.referenceNumber),
    notes: optional(request.notes),
    terms_and_conditions: optional(request.termsAndConditions),
    requires_fulfillment: request.requiresFulfillment ? 1 : 0,
  };
}

/**
 * A new document in the company database: its number, header, lines and queued change are
 * stored in one transaction.
 */
export async function createLocalDocument(
  type: DocumentType,
  request: SaveRequest,
  pricing: EditorPricing,
  userId: string,
): Promise<SavedDocument> {
  // Timed for the editor benchmark ("document-save" in the page's performance entries).
  const started = performance.now();
  const rates = await getTaxRates(localDatabase);
  const { header, lines } = documentFigures(request, pricing, rates);
  const total = Number(header["total_pesewas"]);
  const foreignTotal = header["foreign_total_minor_units"];
  const id = crypto.randomUUID();
  const stored = await repositories.invoices.createWithLineItems(
    {
      id,
      document_type: type,
      ...requestTexts(request),
      converted_from_id: null,
      ...header,
      paid_pesewas: 0,
      balance_pesewas: total,
      foreign_paid_minor_units: foreignTotal === null ? null : 0,
      foreign_balance_minor_units: foreignTotal ?? null,
      status: "Draft",
      fulfillment_status: "Unfulfilled",
      payment_method: null,
      created_by_user_id: userId,
    },
    lines,
    async (tx) => ({ invoice_number: await takeNextNumber(tx, type) }),
  );
  performance.measure("document-save", { start: started });
  return { id, invoiceNumber: String(stored["invoice_number"]) };
}

/**
 * An edited document: new figures and lines; its number, type and status stay, and the balance
 * follows what has been paid so far (read in the same transaction as the write).
 */
export async function updateLocalDocument(
  id: string,
  request: SaveRequest,
  pricing: EditorPricing,
): Promise<SavedDocument> {
  const rates = await getTaxRates(localDatabase);
  const { header, lines } = documentFigures(request, pricing, rates);
  const total = Number(header["total_pesewas"]);
  const foreignTotal = header["foreign_total_minor_units"];
  const { requires_fulfillment: requiresFulfillment, ...texts } = requestTexts(request);
  const stored = await repositories.invoices.replaceWithLineItems(
    id,
    (current) => {
      const owed = settleDocument(
        total,
        Number(current["paid_pesewas"] ?? 0),
        foreignTotal === null
          ? null
          : {
              totalMinorUnits: Number(foreignTotal),
              paidMinorUnits: Number(current["foreign_paid_minor_units"] ?? 0),
            },
      );
      return {
        ...texts,
        ...(request.requiresFulfillment === undefined
          ? {}
          : { requires_fulfillment: requiresFulfillment ?? 0 }),
        ...header,
        balance_pesewas: owed.balancePesewas,
        foreign_balance_minor_units: owed.foreignBalanceMinorUnits,
      };
    },
    lines,
  );
  if (!stored) throw new Error("Failed to update invoice");
  return { id, invoiceNumber: String(stored["invoice_number"]) };
}
