import {
  calculateLineTax,
  calculateLineTaxInclusive,
  currentTaxRates,
  type LineTaxResult,
  type TaxCategory,
  type TaxRateSet,
} from "@money/levies";
import { addAmounts } from "@money/rounding";

export interface TotalsLine {
  quantity: number;
  unitPricePesewas: number;
  discountPesewas: number;
  taxRate: TaxCategory;
}

export interface DocumentTotals {
  subtotalPesewas: number;
  vatPesewas: number;
  nhilPesewas: number;
  getfundPesewas: number;
  covidLevyPesewas: number;
  totalPesewas: number;
}

/** Each line's levies, in the price mode given. */
export function calculateLines(
  lines: readonly TotalsLine[],
  isFlatRate: boolean,
  isTaxInclusive: boolean,
  rates: TaxRateSet = currentTaxRates(),
): LineTaxResult[] {
  const calculate = isTaxInclusive ? calculateLineTaxInclusive : calculateLineTax;
  return lines.map((line) =>
    calculate(
      line.quantity,
      line.unitPricePesewas,
      line.discountPesewas,
      line.taxRate,
      isFlatRate,
      rates,
    ),
  );
}

/**
 * Document figures from its lines: levies are the sums of the rounded line levies; the document
 * discount comes off after the levies and never changes them; the total is never negative.
 */
export function calculateTotals(
  lines: readonly TotalsLine[],
  documentDiscountPesewas: number,
  isFlatRate: boolean,
  isTaxInclusive: boolean,
  rates: TaxRateSet = currentTaxRates(),
): DocumentTotals {
  const totals: DocumentTotals = {
    subtotalPesewas: 0,
    vatPesewas: 0,
    nhilPesewas: 0,
    getfundPesewas: 0,
    covidLevyPesewas: 0,
    totalPesewas: 0,
  };
  for (const result of calculateLines(lines, isFlatRate, isTaxInclusive, rates)) {
    const net = result.lineTotalPesewas - result.totalTaxPesewas;
    totals.subtotalPesewas = addAmounts(totals.subtotalPesewas, net);
    totals.vatPesewas = addAmounts(totals.vatPesewas, result.vatPesewas);
    totals.nhilPesewas = addAmounts(totals.nhilPesewas, result.nhilPesewas);
    totals.getfundPesewas = addAmounts(totals.getfundPesewas, result.getfundPesewas);
    totals.covidLevyPesewas = addAmounts(totals.covidLevyPesewas, result.covidLevyPesewas);
  }
  const gross = [
    totals.vatPesewas,
    totals.nhilPesewas,
    totals.getfundPesewas,
    totals.covidLevyPesewas,
  ].reduce(addAmounts, totals.subtotalPesewas);
  totals.totalPesewas = Math.max(0, gross - documentDiscountPesewas);
  return totals;
}
