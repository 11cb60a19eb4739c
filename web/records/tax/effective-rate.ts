import { z } from "zod";
import type { ApiEnvelope } from "@api/envelope";

// The effective-rate lookup the document editor, the purchase bill form and the expense form use
// to fill an empty rate field: the service's rate from a foreign currency to GHS in force today.
// A refused or failed lookup is silent: it yields no rate, never an error.

export interface EffectiveRate {
  rate: number;
  effectiveDate: string;
}

const effectiveRateSchema = z.object({ rate: z.number().positive(), effectiveDate: z.string() });

/** The lookup is asked only when both codes are set and differ. */
export function shouldAskEffectiveRate(
  from: string | null | undefined,
  to: string | null | undefined,
) {
  return Boolean(from) && Boolean(to) && from !== to;
}

/** The rate from an answer of GET /exchange-rates/effective, or null for no rate. */
export function readEffectiveRate(envelope: ApiEnvelope): EffectiveRate | null {
  if (!envelope.success) return null;
  const parsed = effectiveRateSchema.safeParse(envelope.data);
  return parsed.success ? parsed.data : null;
}

export async function fetchEffectiveRate(
  get: (path: string) => Promise<ApiEnvelope>,
  from: string,
  to: string,
): Promise<EffectiveRate | null> {
  if (!shouldAskEffectiveRate(from, to)) return null;
  const params = new URLSearchParams({ fromCurrencyCode: from, toCurrencyCode: to });
  try {
    return readEffectiveRate(await get(`/exchange-rates/effective?${params.toString()}`));
  } catch {
    return null;
  }
}

/** "Latest rate: 15.5 (2026-03-01)". */
export function latestRateText(rate: EffectiveRate): string {
  return `Latest rate: ${rate.rate} (${rate.effectiveDate})`;
}
