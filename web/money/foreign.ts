import { HOME_CURRENCY } from "@money/format";
import { mulDivRound, multiplyQuantity } from "@money/rounding";

// Foreign-currency figures. An exchange rate counts in whole ten-thousandths of a cedi per unit
// (four decimals, halves up) in every conversion, on every path, so a payment gives the same
// pesewas online and offline. The service carries the same arithmetic (domain/money.h).

const RATE_SCALE = 10_000;

/** A document carries foreign figures only in another currency with a rate above 0. */
export function isForeignDocument(currencyCode: string | null | undefined, rate: number | null) {
  return !!currencyCode && currencyCode !== HOME_CURRENCY && rate !== null && rate > 0;
}

/** A rate as the whole ten-thousandths every conversion uses; 0 for no usable rate. */
export function rateTenThousandths(rate: number | null | undefined): number {
  return rate && rate > 0 && Number.isFinite(rate) ? Math.round(rate * RATE_SCALE) : 0;
}

/** A rate with the four decimals it counts with: "15.5000". */
export function formatRate(rate: number): string {
  const scaled = rateTenThousandths(rate);
  const decimals = String(scaled % RATE_SCALE).padStart(4, "0");
  return `${Math.floor(scaled / RATE_SCALE)}.${decimals}`;
}

/**
 * Foreign minor units in pesewas at a rate of GHS per unit: round(minor units × rate). With no
 * rate (0 or none) the amount is taken as pesewas unchanged.
 */
export function foreignToPesewas(minorUnits: number, rate: number | null | undefined): number {
  if (!rate || rate <= 0 || !Number.isFinite(rate)) return minorUnits;
  return mulDivRound(minorUnits, rateTenThousandths(rate), RATE_SCALE);
}

/** Pesewas in a foreign currency: round(pesewas ÷ rate); unchanged without a usable rate. */
export function pesewasToForeign(pesewas: number, rate: number | null | undefined): number {
  const scaled = rateTenThousandths(rate);
  return scaled > 0 ? mulDivRound(pesewas, RATE_SCALE, scaled) : pesewas;
}

/** What `foreign` minor units paid at `paymentRate` gain over the document's rate, in pesewas. */
export function exchangeGainLoss(foreign: number, paymentRate: number, documentRate: number) {
  return mulDivRound(
    foreign,
    rateTenThousandths(paymentRate) - rateTenThousandths(documentRate),
    RATE_SCALE,
  );
}

export interface ForeignLine {
  quantity: number;
  foreignUnitPriceMinorUnits: number;
  foreignDiscountMinorUnits: number;
}

/** The document's levies in pesewas, the rate they convert at and whether prices include them. */
export interface ForeignLevies {
  levyPesewas: number;
  rate: number;
  isTaxInclusive: boolean;
}

export interface ForeignTotals {
  lineTotalsMinorUnits: number[];
  foreignSubtotalMinorUnits: number;
  foreignLevyMinorUnits: number;
  foreignTotalMinorUnits: number;
}

/**
 * Foreign figures of a document. Each line's foreign net is round(quantity × price) − its
 * discount, never below 0, and the subtotal is their sum, as in the cedi arithmetic. The total
 * adds the document's levies converted at its rate (prices that include the levies already carry
 * them) and takes off the document discount, never below 0, so the foreign total at the rate is
 * the cedi total within rounding and paying it settles the document.
 */
export function calculateForeignTotals(
  lines: readonly ForeignLine[],
  documentDiscountMinorUnits: number,
  levies: ForeignLevies,
): ForeignTotals {
  const lineTotalsMinorUnits = lines.map((line) =>
    Math.max(
      0,
      multiplyQuantity(line.quantity, line.foreignUnitPriceMinorUnits) -
        line.foreignDiscountMinorUnits,
    ),
  );
  const foreignSubtotalMinorUnits = lineTotalsMinorUnits.reduce((a, b) => a + b, 0);
  const foreignLevyMinorUnits = levies.isTaxInclusive
    ? 0
    : pesewasToForeign(levies.levyPesewas, levies.rate);
  return {
    lineTotalsMinorUnits,
    foreignSubtotalMinorUnits,
    foreignLevyMinorUnits,
    foreignTotalMinorUnits: Math.max(
      0,
      foreignSubtotalMinorUnits + foreignLevyMinorUnits - documentDiscountMinorUnits,
    ),
  };
}

export interface ForeignPaymentFigures {
  amountPesewas: number;
  foreignAmountMinorUnits: number;
  exchangeGainLossPesewas: number;
}

/**
 * A payment against a foreign document: F = the foreign amount, or without one the cedi amount
 * taken to the currency at the payment's rate; its pesewas round(F × rate); its gain or loss
 * against the document's rate round(F × (rate − document rate)), positive for a gain.
 */
export function foreignPayment(payment: {
  amountPesewas: number;
  foreignAmountMinorUnits?: number | null | undefined;
  rate: number;
  documentRate: number;
}): ForeignPaymentFigures {
  const foreign =
    payment.foreignAmountMinorUnits ?? pesewasToForeign(payment.amountPesewas, payment.rate);
  return {
    amountPesewas: foreignToPesewas(foreign, payment.rate),
    foreignAmountMinorUnits: foreign,
    exchangeGainLossPesewas: exchangeGainLoss(foreign, payment.rate, payment.documentRate),
  };
}

export interface Settlement {
  balancePesewas: number;
  /** Null for a document without foreign figures. */
  foreignBalanceMinorUnits: number | null;
  /** Whether nothing is owed: "Paid" once something was paid. */
  settled: boolean;
}

/**
 * What a document still owes. A cedi document owes its total less what was paid. A foreign
 * document owes in its currency: once its foreign balance is paid it is settled and owes no
 * cedis either, whatever rounding and the payments' rates left between the cedi total and the
 * cedis paid; until then its cedi balance is the total less the cedis paid.
 */
export function settleDocument(
  totalPesewas: number,
  paidPesewas: number,
  foreign: { totalMinorUnits: number; paidMinorUnits: number } | null,
): Settlement {
  const cediBalance = Math.max(0, totalPesewas - paidPesewas);
  if (!foreign) {
    return {
      balancePesewas: cediBalance,
      foreignBalanceMinorUnits: null,
      settled: cediBalance === 0,
    };
  }
  const foreignBalance = Math.max(0, foreign.totalMinorUnits - foreign.paidMinorUnits);
  const settled = foreignBalance === 0;
  return {
    balancePesewas: settled ? 0 : cediBalance,
    foreignBalanceMinorUnits: foreignBalance,
    settled,
  };
}
