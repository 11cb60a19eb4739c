import { HOME_CURRENCY } from "@money/format";
import { mulDivRound, multiplyQuantity } from "@money/rounding";

const RATE_SCALE = 10_000; // exchange rates carry up to four decimals

/** A document carries foreign figures only in another currency with a rate above 0. */
export function isForeignDocument(currencyCode: string | null | undefined, rate: number | null) {
  return !!currencyCode && currencyCode !== HOME_CURRENCY && rate !== null && rate > 0;
}

/**
 * Foreign minor units in pesewas at a rate of GHS per unit: round(minor units × rate). With no
 * rate (0 or none) the amount is taken as pesewas unchanged.
 */
export function foreignToPesewas(minorUnits: number, rate: number | null | undefined): number {
  if (!rate || rate <= 0 || !Number.isFinite(rate)) return minorUnits;
  return mulDivRound(minorUnits, Math.round(rate * RATE_SCALE), RATE_SCALE);
}

export interface ForeignLine {
  quantity: number;
  foreignUnitPriceMinorUnits: number;
  foreignDiscountMinorUnits: number;
}

export interface ForeignTotals {
  lineTotalsMinorUnits: number[];
  foreignSubtotalMinorUnits: number;
  foreignTotalMinorUnits: number;
}

/** Foreign nets per line and for the document; foreign figures carry no levies. */
export function calculateForeignTotals(
  lines: readonly ForeignLine[],
  documentDiscountMinorUnits: number,
): ForeignTotals {
  const lineTotalsMinorUnits = lines.map((line) =>
    Math.max(
      0,
      multiplyQuantity(line.quantity, line.foreignUnitPriceMinorUnits) -
        line.foreignDiscountMinorUnits,
    ),
  );
  const foreignSubtotalMinorUnits = lineTotalsMinorUnits.reduce((a, b) => a + b, 0);
  return {
    lineTotalsMinorUnits,
    foreignSubtotalMinorUnits,
    foreignTotalMinorUnits: Math.max(0, foreignSubtotalMinorUnits - documentDiscountMinorUnits),
  };
}
