import type { DocumentType } from "@data/document-types";
import {
  calculateForeignTotals,
  foreignToPesewas,
  type ForeignLevies,
  type ForeignLine,
} from "@money/foreign";
import type { TaxCategory, TaxRateSet } from "@money/levies";
import { toMinorUnits } from "@money/parse";
import { calculateTotals, type DocumentTotals } from "@money/totals";
import {
  isForeignCurrency,
  parseRate,
  type EditorPricing,
  type FormValues,
} from "@documents/editor/form-values";

// The form's text turned into figures once, for the running totals and for the save request
// alike, so what the user sees is what is saved.

export interface DraftLine {
  itemId: string;
  description: string;
  quantity: number;
  unitPricePesewas: number;
  discountPesewas: number;
  taxRate: TaxCategory;
  /** As typed, in the document's currency; present only on a foreign document with a rate. */
  foreignUnitPriceMinorUnits?: number;
  foreignDiscountMinorUnits?: number;
}

export interface Draft {
  /** The document's currency and rate when it carries foreign figures. */
  foreign: { currencyCode: string; rate: number } | null;
  lines: DraftLine[];
  discountPesewas: number;
  foreignDiscountMinorUnits: number;
}

/**
 * The largest quantity a line takes. The service refuses more than 10^12, and a quantity near
 * that times an ordinary price already leaves the range where amounts stay exact.
 */
export const MAX_QUANTITY = 1_000_000_000;
export const QUANTITY_TOO_LARGE = "Quantity cannot be more than 1,000,000,000";
export const AMOUNTS_TOO_LARGE = "The document's amounts are too large";

function typedQuantity(text: string): number {
  const value = Number(text.trim());
  return text.trim() !== "" && Number.isFinite(value) ? value : 0;
}

/** Why a typed quantity is refused, or undefined when it is taken. */
export function quantityError(text: string): string | undefined {
  return typedQuantity(text) > MAX_QUANTITY ? QUANTITY_TOO_LARGE : undefined;
}

/** A typed quantity; text that is not a number, or a refused quantity, counts as 0. */
export function parseQuantity(text: string): number {
  return quantityError(text) ? 0 : typedQuantity(text);
}

export function draftOf(values: FormValues, pricing: EditorPricing): Draft {
  const rate = isForeignCurrency(values, pricing) ? parseRate(values.exchangeRate) : null;
  const toPesewas = (minor: number) => (rate === null ? minor : foreignToPesewas(minor, rate));
  const lines = values.lineItems.map((line): DraftLine => {
    const price = toMinorUnits(line.unitPrice);
    const discount = toMinorUnits(line.discount);
    return {
      itemId: line.itemId,
      description: line.description,
      quantity: parseQuantity(line.quantity),
      unitPricePesewas: toPesewas(price),
      discountPesewas: toPesewas(discount),
      taxRate: line.taxRate,
      ...(rate === null
        ? {}
        : { foreignUnitPriceMinorUnits: price, foreignDiscountMinorUnits: discount }),
    };
  });
  const discount = toMinorUnits(values.discount);
  return {
    foreign: rate === null ? null : { currencyCode: values.currencyCode, rate },
    lines,
    discountPesewas: toPesewas(discount),
    foreignDiscountMinorUnits: rate === null ? 0 : discount,
  };
}

export interface RunningTotals extends DocumentTotals {
  /** The foreign total in the document's currency, for a foreign document with a rate. */
  foreignTotalMinorUnits: number | null;
  /** The figures left the exact range: every amount is 0 and the document cannot be saved. */
  tooLarge: boolean;
}

const NO_TOTALS: RunningTotals = {
  subtotalPesewas: 0,
  vatPesewas: 0,
  nhilPesewas: 0,
  getfundPesewas: 0,
  covidLevyPesewas: 0,
  totalPesewas: 0,
  foreignTotalMinorUnits: null,
  tooLarge: true,
};

/**
 * The totals shown while typing. They are computed at every keystroke during render, so amounts
 * too large to add up exactly are reported in the totals rather than thrown, which would take
 * the form and its unsaved document down with it.
 */
export function runningTotals(
  draft: Draft,
  pricing: EditorPricing,
  rates?: TaxRateSet,
): RunningTotals {
  try {
    return exactTotals(draft, pricing, rates);
  } catch (error) {
    if (error instanceof RangeError) return NO_TOTALS;
    throw error;
  }
}

function exactTotals(draft: Draft, pricing: EditorPricing, rates?: TaxRateSet): RunningTotals {
  const totals = calculateTotals(
    draft.lines,
    draft.discountPesewas,
    pricing.isFlatRate,
    pricing.isTaxInclusive,
    rates,
  );
  const foreign = draft.foreign
    ? calculateForeignTotals(
        draft.lines.map(foreignLine),
        draft.foreignDiscountMinorUnits,
        foreignLevies(totals, draft.foreign.rate, pricing.isTaxInclusive),
      ).foreignTotalMinorUnits
    : null;
  return { ...totals, foreignTotalMinorUnits: foreign, tooLarge: false };
}

/** A line's figures in the document's currency (none typed counts as 0). */
export function foreignLine(line: {
  quantity: number;
  foreignUnitPriceMinorUnits?: number | undefined;
  foreignDiscountMinorUnits?: number | undefined;
}): ForeignLine {
  return {
    quantity: line.quantity,
    foreignUnitPriceMinorUnits: line.foreignUnitPriceMinorUnits ?? 0,
    foreignDiscountMinorUnits: line.foreignDiscountMinorUnits ?? 0,
  };
}

/** The document's levies as its foreign figures take them. */
export function foreignLevies(
  totals: DocumentTotals,
  rate: number,
  isTaxInclusive: boolean,
): ForeignLevies {
  const levyPesewas =
    totals.vatPesewas + totals.nhilPesewas + totals.getfundPesewas + totals.covidLevyPesewas;
  return { levyPesewas, rate, isTaxInclusive };
}

/** What a save sends: the same shape to the local write and to the service. */
export interface SaveRequest {
  documentType?: DocumentType;
  partyId?: string;
  invoiceDate?: string;
  dueDate?: string;
  validUntilDate?: string;
  referenceNumber?: string;
  notes?: string;
  termsAndConditions?: string;
  lineItems: SaveRequestLine[];
  discountPesewas: number;
  currencyCode?: string;
  exchangeRate?: number;
  /** The document discount as typed, for a foreign document's foreign figures. */
  foreignDiscountMinorUnits?: number;
  requiresFulfillment?: boolean;
}

export type SaveRequestLine = Omit<DraftLine, "itemId"> & { itemId?: string };

interface RequestOptions {
  /** Set on creation only. */
  documentType?: DocumentType;
  /** Whether the form has the fulfilment switch (the general form). */
  withFulfillment: boolean;
}

export function buildSaveRequest(
  values: FormValues,
  pricing: EditorPricing,
  options: RequestOptions,
): SaveRequest {
  const draft = draftOf(values, pricing);
  const request: SaveRequest = {
    lineItems: draft.lines.map(({ itemId, ...line }) => (itemId ? { itemId, ...line } : line)),
    discountPesewas: draft.discountPesewas,
  };
  if (options.documentType) request.documentType = options.documentType;
  const texts = {
    partyId: values.partyId,
    invoiceDate: values.invoiceDate,
    dueDate: values.dueDate,
    validUntilDate: values.validUntilDate,
    referenceNumber: values.referenceNumber.trim(),
    notes: values.notes,
    termsAndConditions: values.termsAndConditions,
  } as const;
  for (const [key, value] of Object.entries(texts) as [keyof typeof texts, string][]) {
    if (value !== "") request[key] = value;
  }
  if (draft.foreign) {
    request.currencyCode = draft.foreign.currencyCode;
    request.exchangeRate = draft.foreign.rate;
    request.foreignDiscountMinorUnits = draft.foreignDiscountMinorUnits;
  }
  if (options.withFulfillment) request.requiresFulfillment = values.requiresFulfillment;
  return request;
}

export interface FormErrors {
  partyId?: string;
  invoiceDate?: string;
  exchangeRate?: string;
  lineItems?: string;
}

/** Why the form cannot be saved yet; empty when it can. */
export function validateForm(
  values: FormValues,
  pricing: EditorPricing,
  counterparty: "customer" | "vendor",
): FormErrors {
  const errors: FormErrors = {};
  if (values.partyId === "")
    errors.partyId =
      counterparty === "vendor" ? "Please select a vendor" : "Please select a customer";
  if (values.invoiceDate === "") errors.invoiceDate = "Please enter a date";
  if (isForeignCurrency(values, pricing) && parseRate(values.exchangeRate) === null)
    errors.exchangeRate = "Please enter a valid exchange rate";
  const refused = values.lineItems.map((line) => quantityError(line.quantity)).find(Boolean);
  if (refused) errors.lineItems = refused;
  return errors;
}
