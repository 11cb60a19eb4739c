import type { Row } from "@data/repositories/local-repository";
import { calculateForeignTotals } from "@money/foreign";
import type { TaxRateSet } from "@money/levies";
import { calculateLines, calculateTotals } from "@money/totals";
import { foreignLevies, foreignLine, type SaveRequest } from "@documents/editor/document-draft";
import type { EditorPricing } from "@documents/editor/form-values";

// The figures a document stores, computed the way the editor's running totals are: with the
// company's tax scheme and price mode and the rate set loaded for the write.

export interface DocumentFigures {
  /** Header columns: totals, rates used, price mode and foreign figures. */
  header: Row;
  lines: Row[];
}

export function documentFigures(
  request: SaveRequest,
  pricing: EditorPricing,
  rates: TaxRateSet,
): DocumentFigures {
  const { isFlatRate, isTaxInclusive } = pricing;
  const results = calculateLines(request.lineItems, isFlatRate, isTaxInclusive, rates);
  const totals = calculateTotals(
    request.lineItems,
    request.discountPesewas,
    isFlatRate,
    isTaxInclusive,
    rates,
  );
  const foreign =
    request.currencyCode !== undefined && request.exchangeRate !== undefined
      ? calculateForeignTotals(
          request.lineItems.map(foreignLine),
          request.foreignDiscountMinorUnits ?? 0,
          foreignLevies(totals, request.exchangeRate, isTaxInclusive),
        )
      : null;

  const lines = request.lineItems.map((line, index): Row => {
    const result = results[index];
    return {
      id: crypto.randomUUID(),
      item_id: line.itemId ?? null,
      description: line.description,
      quantity: line.quantity,
      unit_price_pesewas: line.unitPricePesewas,
      discount_pesewas: line.discountPesewas,
      tax_rate: line.taxRate,
      vat_pesewas: result?.vatPesewas ?? 0,
      nhil_pesewas: result?.nhilPesewas ?? 0,
      getfund_pesewas: result?.getfundPesewas ?? 0,
      covid_levy_pesewas: result?.covidLevyPesewas ?? 0,
      total_pesewas: result?.lineTotalPesewas ?? 0,
      quantity_fulfilled: 0,
      sort_order: index,
      ...(foreign && line.foreignUnitPriceMinorUnits !== undefined
        ? {
            foreign_unit_price_minor_units: line.foreignUnitPriceMinorUnits,
            foreign_total_minor_units: foreign.lineTotalsMinorUnits[index] ?? 0,
          }
        : {}),
    };
  });

  // A flat-rate document carries one levy, reported as VAT: its rate is the flat rate.
  const ratesUsed = isFlatRate
    ? { vat: rates.flatRate, nhil: 0, getfund: 0, covid: 0 }
    : { vat: rates.vat, nhil: rates.nhil, getfund: rates.getfund, covid: rates.covidLevy };
  const header: Row = {
    subtotal_pesewas: totals.subtotalPesewas,
    discount_pesewas: request.discountPesewas,
    vat_pesewas: totals.vatPesewas,
    nhil_pesewas: totals.nhilPesewas,
    getfund_pesewas: totals.getfundPesewas,
    covid_levy_pesewas: totals.covidLevyPesewas,
    total_pesewas: totals.totalPesewas,
    is_tax_inclusive: isTaxInclusive ? 1 : 0,
    vat_rate_used: ratesUsed.vat,
    nhil_rate_used: ratesUsed.nhil,
    getfund_rate_used: ratesUsed.getfund,
    covid_levy_rate_used: ratesUsed.covid,
    currency_code: foreign ? (request.currencyCode ?? null) : null,
    exchange_rate: foreign ? (request.exchangeRate ?? null) : null,
    foreign_subtotal_minor_units: foreign ? foreign.foreignSubtotalMinorUnits : null,
    foreign_total_minor_units: foreign ? foreign.foreignTotalMinorUnits : null,
  };
  return { header, lines };
}
