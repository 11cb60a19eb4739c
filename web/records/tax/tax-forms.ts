import { parseMinorUnits } from "@money/parse";
import type {
  ExchangeRateRequest,
  WhtCertificateRequest,
  WhtConfigurationRequest,
} from "./tax-data";

// The tax screens' form rules: what each form refuses before any call, in the order the checks
// run, and the request it sends otherwise.

export type FormResult<T> = { ok: true; request: T } | { ok: false; error: string };

const REQUIRED = "Please fill in all required fields";

/** A typed number, or NaN for an empty or non-numeric text (so "12abc" is not 12). */
export function readNumber(text: string): number {
  const trimmed = text.trim();
  if (trimmed === "") return Number.NaN;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : Number.NaN;
}

export interface ExchangeRateForm {
  fromCurrencyCode: string;
  rate: string;
  effectiveDate: string;
  source: string;
}

export function exchangeRateRequest(form: ExchangeRateForm): FormResult<ExchangeRateRequest> {
  if (form.fromCurrencyCode === "" || form.fromCurrencyCode === "GHS") {
    return { ok: false, error: "Please select a source currency" };
  }
  const rate = readNumber(form.rate);
  if (Number.isNaN(rate) || rate <= 0) {
    return { ok: false, error: "Please enter a valid exchange rate" };
  }
  if (form.effectiveDate === "") return { ok: false, error: "Please select an effective date" };
  const source = form.source.trim();
  return {
    ok: true,
    request: {
      fromCurrencyCode: form.fromCurrencyCode,
      toCurrencyCode: "GHS",
      rate,
      effectiveDate: form.effectiveDate,
      ...(source === "" ? {} : { source }),
    },
  };
}

export interface WhtConfigurationForm {
  expenseCategoryName: string;
  partyId: string;
  ratePercent: string;
  effectiveFrom: string;
}

export function whtConfigurationRequest(
  form: WhtConfigurationForm,
): FormResult<WhtConfigurationRequest> {
  const rate = readNumber(form.ratePercent);
  if (Number.isNaN(rate) || form.effectiveFrom === "") return { ok: false, error: REQUIRED };
  const category = form.expenseCategoryName.trim();
  const party = form.partyId.trim();
  return {
    ok: true,
    request: {
      ...(category === "" ? {} : { expenseCategoryName: category }),
      ...(party === "" ? {} : { partyId: party }),
      ratePercent: rate,
      effectiveFrom: form.effectiveFrom,
    },
  };
}

export interface WhtCertificateForm {
  partyId: string;
  grossAmount: string;
  whtRatePercent: string;
  taxPeriod: string;
  issuedDate: string;
}

export function whtCertificateRequest(form: WhtCertificateForm): FormResult<WhtCertificateRequest> {
  const party = form.partyId.trim();
  const gross = Number.isNaN(readNumber(form.grossAmount))
    ? null
    : parseMinorUnits(form.grossAmount);
  const rate = readNumber(form.whtRatePercent);
  if (party === "" || gross === null || Number.isNaN(rate) || !form.taxPeriod || !form.issuedDate) {
    return { ok: false, error: REQUIRED };
  }
  return {
    ok: true,
    request: {
      partyId: party,
      grossAmountPesewas: gross,
      whtRatePercent: rate,
      taxPeriod: form.taxPeriod,
      issuedDate: form.issuedDate,
    },
  };
}

/** The default range of the gain/loss report: the 30 days up to today (UTC dates). */
export function lastThirtyDays(now: Date = new Date()): { from: string; to: string } {
  const to = now.toISOString().slice(0, 10);
  const from = new Date(now.getTime() - 30 * 86_400_000).toISOString().slice(0, 10);
  return { from, to };
}
