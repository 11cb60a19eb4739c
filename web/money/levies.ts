import { addAmounts, mulDivRound, multiplyQuantity, percentToHundredths } from "@money/rounding";

export type TaxCategory = "Standard" | "ZeroRated" | "Exempt";
export type TaxType = "VAT" | "NHIL" | "GETFund" | "CovidLevy" | "WHT";

/** The rates in force, as percentages (15 means 15 %). */
export interface TaxRateSet {
  vat: number;
  nhil: number;
  getfund: number;
  covidLevy: number;
  flatRate: number;
}

export const DEFAULT_TAX_RATES: Readonly<TaxRateSet> = Object.freeze({
  vat: 15,
  nhil: 2.5,
  getfund: 2.5,
  covidLevy: 1,
  flatRate: 4,
});

export interface LineTaxResult {
  vatPesewas: number;
  nhilPesewas: number;
  getfundPesewas: number;
  covidLevyPesewas: number;
  totalTaxPesewas: number;
  lineTotalPesewas: number;
}

let currentRates: TaxRateSet = { ...DEFAULT_TAX_RATES };

/** The set the calculations use: the last one loaded, or the defaults. */
export function currentTaxRates(): TaxRateSet {
  return currentRates;
}

export function setCurrentTaxRates(rates: TaxRateSet): void {
  currentRates = { ...rates };
}

// Percentages in hundredths of a percent: amount × rate ÷ 100 becomes amount × hundredths ÷ 10000.
const PERCENT_DENOMINATOR = 10_000;

function levy(amount: number, ratePercent: number): number {
  return mulDivRound(amount, percentToHundredths(ratePercent), PERCENT_DENOMINATOR);
}

function untaxed(amount: number): LineTaxResult {
  return {
    vatPesewas: 0,
    nhilPesewas: 0,
    getfundPesewas: 0,
    covidLevyPesewas: 0,
    totalTaxPesewas: 0,
    lineTotalPesewas: amount,
  };
}

/** max(0, round(quantity × unit price) − discount): the line's amount before levies. */
export function lineAmount(quantity: number, unitPricePesewas: number, discountPesewas: number) {
  return Math.max(0, multiplyQuantity(quantity, unitPricePesewas) - discountPesewas);
}

/** Levies on a price that excludes them; each levy is charged on the net amount independently. */
export function calculateLineTax(
  quantity: number,
  unitPricePesewas: number,
  discountPesewas: number,
  taxRate: TaxCategory,
  isFlatRate: boolean,
  rates: TaxRateSet = currentRates,
): LineTaxResult {
  const net = lineAmount(quantity, unitPricePesewas, discountPesewas);
  if (taxRate !== "Standard") return untaxed(net);
  if (isFlatRate) {
    const flat = levy(net, rates.flatRate);
    return { ...untaxed(addAmounts(net, flat)), vatPesewas: flat, totalTaxPesewas: flat };
  }
  const vat = levy(net, rates.vat);
  const nhil = levy(net, rates.nhil);
  const getfund = levy(net, rates.getfund);
  const covid = levy(net, rates.covidLevy);
  const tax = vat + nhil + getfund + covid;
  return {
    vatPesewas: vat,
    nhilPesewas: nhil,
    getfundPesewas: getfund,
    covidLevyPesewas: covid,
    totalTaxPesewas: tax,
    lineTotalPesewas: addAmounts(net, tax),
  };
}

/**
 * Levies taken back out of a price that includes them. The net plus the levies always equals the
 * gross: the rounding residue lands on VAT alone.
 */
export function calculateLineTaxInclusive(
  quantity: number,
  unitPricePesewas: number,
  discountPesewas: number,
  taxRate: TaxCategory,
  isFlatRate: boolean,
  rates: TaxRateSet = currentRates,
): LineTaxResult {
  const gross = lineAmount(quantity, unitPricePesewas, discountPesewas);
  if (taxRate !== "Standard") return untaxed(gross);
  if (isFlatRate) {
    const net = netOfLevies(gross, percentToHundredths(rates.flatRate));
    const flat = gross - net;
    return { ...untaxed(gross), vatPesewas: flat, totalTaxPesewas: flat };
  }
  const combined =
    percentToHundredths(rates.vat) +
    percentToHundredths(rates.nhil) +
    percentToHundredths(rates.getfund) +
    percentToHundredths(rates.covidLevy);
  const net = netOfLevies(gross, combined);
  const nhil = levy(net, rates.nhil);
  const getfund = levy(net, rates.getfund);
  const covid = levy(net, rates.covidLevy);
  const vat = gross - net - nhil - getfund - covid; // VAT plus the residue
  return {
    vatPesewas: vat,
    nhilPesewas: nhil,
    getfundPesewas: getfund,
    covidLevyPesewas: covid,
    totalTaxPesewas: gross - net,
    lineTotalPesewas: gross,
  };
}

/** round(gross ÷ (1 + rate ÷ 100)) with the rate in hundredths of a percent. */
function netOfLevies(gross: number, rateHundredths: number): number {
  return mulDivRound(gross, PERCENT_DENOMINATOR, PERCENT_DENOMINATOR + rateHundredths);
}
