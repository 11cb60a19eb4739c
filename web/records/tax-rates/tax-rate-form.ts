import { z } from "zod";
import { TAX_TYPES, type TaxRate, type TaxRateRequest } from "./tax-rate-service";

// The tax-rate form's values (as typed) and the rules that turn them into a request.

export interface TaxRateFormValues {
  name: string;
  taxType: (typeof TAX_TYPES)[number];
  rate: string;
  effectiveFrom: string;
  effectiveTo: string;
  isActive: boolean;
}

export type TaxRateFormErrors = Partial<Record<keyof TaxRateFormValues, string>>;

export const RATE_MESSAGE = "Rate must be a valid positive number";
const DATE = /^\d{4}-\d{2}-\d{2}$/;

const formSchema = z
  .object({
    name: z.string().trim().min(1, "Name is required"),
    taxType: z.enum(TAX_TYPES),
    rate: z
      .string()
      .trim()
      .min(1, RATE_MESSAGE)
      .transform(Number)
      .refine((rate) => Number.isFinite(rate) && rate >= 0, RATE_MESSAGE)
      // The levies are computed in hundredths of a percent: more decimals would be lost.
      .refine((rate) => Math.abs(rate * 100 - Math.round(rate * 100)) < 1e-6, {
        message: "Rate can have at most two decimal places",
      }),
    effectiveFrom: z.string().regex(DATE, "Effective From is required"),
    effectiveTo: z.union([z.literal(""), z.string().regex(DATE, "Enter a valid date")]),
    isActive: z.boolean(),
  })
  .refine((v) => v.effectiveTo === "" || v.effectiveTo >= v.effectiveFrom, {
    message: "Effective To cannot be before Effective From",
    path: ["effectiveTo"],
  });

/** Today on the UTC clock, as the form's default date. */
export function todayUtc(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}

export function emptyTaxRateForm(now?: Date): TaxRateFormValues {
  return {
    name: "",
    taxType: "VAT",
    rate: "",
    effectiveFrom: todayUtc(now),
    effectiveTo: "",
    isActive: true,
  };
}

export function taxRateFormFrom(rate: TaxRate): TaxRateFormValues {
  return {
    name: rate.name,
    taxType: rate.taxType,
    rate: String(rate.rate),
    effectiveFrom: rate.effectiveFrom,
    effectiveTo: rate.effectiveTo ?? "",
    isActive: rate.isActive,
  };
}

export function validateTaxRateForm(
  values: TaxRateFormValues,
): { ok: true; request: TaxRateRequest } | { ok: false; errors: TaxRateFormErrors } {
  const parsed = formSchema.safeParse(values);
  if (!parsed.success) {
    const errors: TaxRateFormErrors = {};
    for (const issue of parsed.error.issues) {
      const field = issue.path[0] as keyof TaxRateFormValues;
      errors[field] ??= issue.message;
    }
    return { ok: false, errors };
  }
  const { effectiveTo, ...rest } = parsed.data;
  return { ok: true, request: effectiveTo === "" ? rest : { ...rest, effectiveTo } };
}
