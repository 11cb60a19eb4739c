import type { TaxCategory } from "@money/levies";
import { formatMinorUnits } from "@money/format";
import { toMinorUnits } from "@money/parse";
import { parseQuantity, quantityError, type Draft } from "@documents/editor/document-draft";
import { newLine, type LineValues } from "@documents/editor/form-values";
import type {
  RecurringInvoice,
  RecurringRequest,
  RecurringRequestLine,
} from "@documents/recurring/recurring-model";

// The recurring-invoice form's values and rules. Amounts stay text while typed, as in the
// document editor; recurring invoices are always in GHS.

export const MAX_DAY_OF_MONTH = 28;
export const DEFAULT_DUE_DAYS = 30;

export const DAY_OPTIONS = Array.from({ length: MAX_DAY_OF_MONTH }, (_, i) => ({
  value: String(i + 1),
  label: String(i + 1),
}));

export interface RecurringFormValues {
  partyId: string;
  partyName: string;
  dayOfMonth: string;
  startDate: string;
  endDate: string;
  dueDays: string;
  lineItems: LineValues[];
  discount: string;
  notes: string;
  termsAndConditions: string;
}

export interface RecurringFormErrors {
  partyId?: string;
  startDate?: string;
  lineItems?: string;
}

export function newRecurringValues(today: string): RecurringFormValues {
  return {
    partyId: "",
    partyName: "",
    dayOfMonth: "1",
    startDate: today,
    endDate: "",
    dueDays: String(DEFAULT_DUE_DAYS),
    lineItems: [newLine()],
    discount: "0",
    notes: "",
    termsAndConditions: "",
  };
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function pesewas(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? Math.round(value) : 0;
}

function category(value: unknown): TaxCategory {
  return value === "ZeroRated" || value === "Exempt" ? value : "Standard";
}

/** A stored line (template or document, both in pesewas) as form text. */
function lineValues(line: Record<string, unknown>): LineValues {
  const quantity = typeof line["quantity"] === "number" ? line["quantity"] : 0;
  return {
    ...newLine(),
    itemId: text(line["itemId"]),
    description: text(line["description"]),
    quantity: String(quantity),
    unitPrice: formatMinorUnits(pesewas(line["unitPricePesewas"])),
    discount: formatMinorUnits(pesewas(line["discountPesewas"])),
    taxRate: category(line["taxRate"]),
  };
}

function linesOf(raw: unknown): LineValues[] {
  const lines = Array.isArray(raw) ? raw : [];
  const values = lines
    .filter((l): l is Record<string, unknown> => typeof l === "object" && l !== null)
    .map(lineValues);
  return values.length > 0 ? values : [newLine()];
}

/** The edit form, filled from the stored template (amounts ÷ 100, the rest as stored). */
export function valuesFromTemplate(template: RecurringInvoice): RecurringFormValues {
  return {
    partyId: template.partyId,
    partyName: template.partyName,
    dayOfMonth: String(template.dayOfMonth),
    startDate: template.startDate,
    endDate: template.endDate ?? "",
    dueDays: String(template.dueDateDaysAfter),
    lineItems: linesOf(template.lineItems),
    discount: formatMinorUnits(template.discountPesewas),
    notes: template.notes ?? "",
    termsAndConditions: template.termsAndConditions ?? "",
  };
}

/** Days from one calendar date to another, or null unless both are dates. */
function daysBetween(from: string, to: string): number | null {
  const a = Date.parse(`${from}T00:00:00Z`);
  const b = Date.parse(`${to}T00:00:00Z`);
  if (Number.isNaN(a) || Number.isNaN(b)) return null;
  return (b - a) / 86_400_000;
}

/**
 * The new form filled from an invoice ("Make Recurring"): its customer, lines, discount, notes
 * and terms; the invoice's day of the month capped at 28; starting today with no end; due after
 * the invoice's own number of days, or 30.
 */
export function valuesFromInvoice(
  invoice: Record<string, unknown>,
  today: string,
): RecurringFormValues {
  const invoiceDate = text(invoice["invoiceDate"]);
  const day = Number(invoiceDate.slice(8, 10));
  const dueDays = daysBetween(invoiceDate, text(invoice["dueDate"]));
  const rounded = dueDays === null ? 0 : Math.round(dueDays);
  return {
    ...newRecurringValues(today),
    partyId: text(invoice["partyId"]),
    partyName: text(invoice["partyName"]),
    dayOfMonth: String(day >= 1 ? Math.min(day, MAX_DAY_OF_MONTH) : 1),
    dueDays: String(rounded > 0 ? rounded : DEFAULT_DUE_DAYS),
    lineItems: linesOf(invoice["lineItems"]),
    discount: formatMinorUnits(pesewas(invoice["discountPesewas"])),
    notes: text(invoice["notes"]),
    termsAndConditions: text(invoice["termsAndConditions"]),
  };
}

export function validateRecurring(values: RecurringFormValues): RecurringFormErrors {
  const errors: RecurringFormErrors = {};
  if (values.partyId === "") errors.partyId = "Please select a customer";
  if (values.startDate === "") errors.startDate = "Please enter a start date";
  const refused = values.lineItems.map((line) => quantityError(line.quantity)).find(Boolean);
  if (refused) errors.lineItems = refused;
  return errors;
}

/** The typed days; 30 when they are not a number. */
export function parseDueDays(text: string): number {
  const value = Number(text.trim());
  if (text.trim() === "" || !Number.isFinite(value)) return DEFAULT_DUE_DAYS;
  return Math.max(0, Math.trunc(value));
}

function requestLines(values: RecurringFormValues): RecurringRequestLine[] {
  return values.lineItems.map((line) => ({
    ...(line.itemId ? { itemId: line.itemId } : {}),
    description: line.description,
    quantity: parseQuantity(line.quantity),
    unitPricePesewas: toMinorUnits(line.unitPrice),
    discountPesewas: toMinorUnits(line.discount),
    taxRate: line.taxRate,
  }));
}

/** The figures the running totals are computed from, in GHS. */
export function recurringDraft(values: RecurringFormValues): Draft {
  return {
    foreign: null,
    lines: requestLines(values).map((line) => ({
      itemId: line.itemId ?? "",
      description: line.description,
      quantity: line.quantity,
      unitPricePesewas: line.unitPricePesewas,
      discountPesewas: line.discountPesewas,
      taxRate: category(line.taxRate),
    })),
    discountPesewas: toMinorUnits(values.discount),
    foreignDiscountMinorUnits: 0,
  };
}

export function buildRecurringRequest(values: RecurringFormValues): RecurringRequest {
  const request: RecurringRequest = {
    partyId: values.partyId,
    dayOfMonth: Number(values.dayOfMonth) || 1,
    startDate: values.startDate,
    dueDateDaysAfter: parseDueDays(values.dueDays),
    lineItems: requestLines(values),
    discountPesewas: toMinorUnits(values.discount),
  };
  if (values.endDate !== "") request.endDate = values.endDate;
  if (values.notes !== "") request.notes = values.notes;
  if (values.termsAndConditions !== "") request.termsAndConditions = values.termsAndConditions;
  return request;
}
