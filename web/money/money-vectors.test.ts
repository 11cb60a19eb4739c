// @vitest-environment node
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { z } from "zod";
import {
  calculateForeignTotals,
  exchangeGainLoss,
  foreignPayment,
  formatRate,
  foreignToPesewas,
  pesewasToForeign,
  settleDocument,
} from "@money/foreign";
import { formatCurrency, formatGhs } from "@money/format";
import { calculateLineTax, calculateLineTaxInclusive, DEFAULT_TAX_RATES } from "@money/levies";
import { parseMinorUnits, toMinorUnits } from "@money/parse";
import { calculateTotals } from "@money/totals";

// The same file is read by the service's C++ tests: both sides must agree to the pesewa.
const vectorsPath = new URL("../../testdata/money-vectors.json", import.meta.url);

const rates = z.object({
  vat: z.number(),
  nhil: z.number(),
  getfund: z.number(),
  covidLevy: z.number(),
  flatRate: z.number(),
});
const category = z.enum(["Standard", "ZeroRated", "Exempt"]);
const line = z.object({
  quantity: z.number(),
  unitPricePesewas: z.number().int(),
  discountPesewas: z.number().int(),
  taxRate: category,
});
const vectors = z
  .object({
    defaultRates: rates,
    lineTax: z.array(
      line.extend({
        name: z.string(),
        flatRate: z.boolean(),
        inclusive: z.boolean(),
        rates: rates.optional(),
        expected: z.record(z.string(), z.number()),
      }),
    ),
    totals: z.array(
      z.object({
        name: z.string(),
        lines: z.array(line),
        documentDiscountPesewas: z.number().int(),
        flatRate: z.boolean(),
        inclusive: z.boolean(),
        expected: z.record(z.string(), z.number()),
      }),
    ),
    foreignToPesewas: z.array(
      z.object({ minorUnits: z.number(), rate: z.number().nullable(), expected: z.number() }),
    ),
    pesewasToForeign: z.array(
      z.object({ pesewas: z.number(), rate: z.number().nullable(), expected: z.number() }),
    ),
    exchangeGainLoss: z.array(
      z.object({
        foreignMinorUnits: z.number(),
        paymentRate: z.number(),
        documentRate: z.number(),
        expected: z.number(),
      }),
    ),
    foreignPayments: z.array(
      z.object({
        name: z.string(),
        amountPesewas: z.number(),
        foreignAmountMinorUnits: z.number().nullable(),
        rate: z.number(),
        documentRate: z.number(),
        expected: z.record(z.string(), z.number()),
      }),
    ),
    foreignTotals: z.array(
      z.object({
        name: z.string(),
        documentDiscountMinorUnits: z.number(),
        levies: z.object({
          levyPesewas: z.number(),
          rate: z.number(),
          isTaxInclusive: z.boolean(),
        }),
        lines: z.array(
          z.object({
            quantity: z.number(),
            foreignUnitPriceMinorUnits: z.number(),
            foreignDiscountMinorUnits: z.number(),
          }),
        ),
        expected: z.record(z.string(), z.unknown()),
      }),
    ),
    settlement: z.array(
      z.object({
        name: z.string(),
        totalPesewas: z.number(),
        paidPesewas: z.number(),
        foreign: z.object({ totalMinorUnits: z.number(), paidMinorUnits: z.number() }).nullable(),
        expected: z.object({
          balancePesewas: z.number(),
          foreignBalanceMinorUnits: z.number().nullable(),
          settled: z.boolean(),
        }),
      }),
    ),
    toMinorUnits: z.array(z.object({ text: z.string(), expected: z.number().nullable() })),
    formatGhs: z.array(z.object({ pesewas: z.number(), expected: z.string() })),
    formatRate: z.array(z.object({ rate: z.number(), expected: z.string() })),
    formatCurrency: z.array(
      z.object({ minorUnits: z.number(), currency: z.string().nullable(), expected: z.string() }),
    ),
  })
  .parse(JSON.parse(readFileSync(vectorsPath, "utf8")));

describe("shared money vectors", () => {
  it("has the documented default rates", () => {
    expect(DEFAULT_TAX_RATES).toEqual(vectors.defaultRates);
  });

  it.each(vectors.lineTax)("line: $name", (v) => {
    const calculate = v.inclusive ? calculateLineTaxInclusive : calculateLineTax;
    const result = calculate(
      v.quantity,
      v.unitPricePesewas,
      v.discountPesewas,
      v.taxRate,
      v.flatRate,
      v.rates ?? DEFAULT_TAX_RATES,
    );
    expect(result).toEqual(v.expected);
  });

  it.each(vectors.totals)("totals: $name", (v) => {
    const result = calculateTotals(
      v.lines,
      v.documentDiscountPesewas,
      v.flatRate,
      v.inclusive,
      DEFAULT_TAX_RATES,
    );
    expect(result).toEqual(v.expected);
  });

  it.each(vectors.foreignToPesewas)("converts $minorUnits at $rate", (v) => {
    expect(foreignToPesewas(v.minorUnits, v.rate)).toBe(v.expected);
  });

  it.each(vectors.pesewasToForeign)("takes $pesewas pesewas to the currency at $rate", (v) => {
    expect(pesewasToForeign(v.pesewas, v.rate)).toBe(v.expected);
  });

  it.each(vectors.exchangeGainLoss)(
    "gains on $foreignMinorUnits at $paymentRate against $documentRate",
    (v) => {
      expect(exchangeGainLoss(v.foreignMinorUnits, v.paymentRate, v.documentRate)).toBe(v.expected);
    },
  );

  it.each(vectors.foreignPayments)("foreign payment: $name", (v) => {
    expect(foreignPayment(v)).toEqual(v.expected);
  });

  it.each(vectors.foreignTotals)("foreign totals: $name", (v) => {
    expect(calculateForeignTotals(v.lines, v.documentDiscountMinorUnits, v.levies)).toEqual(
      v.expected,
    );
  });

  it.each(vectors.settlement)("settlement: $name", (v) => {
    expect(settleDocument(v.totalPesewas, v.paidPesewas, v.foreign)).toEqual(v.expected);
  });

  it.each(vectors.toMinorUnits)("reads $text", (v) => {
    expect(parseMinorUnits(v.text)).toBe(v.expected);
    expect(toMinorUnits(v.text)).toBe(v.expected ?? 0);
  });

  it.each(vectors.formatGhs)("formats $pesewas pesewas", (v) => {
    expect(formatGhs(v.pesewas)).toBe(v.expected);
  });

  it.each(vectors.formatRate)("prints the rate $rate", (v) => {
    expect(formatRate(v.rate)).toBe(v.expected);
  });

  it.each(vectors.formatCurrency)("formats $minorUnits in $currency", (v) => {
    expect(formatCurrency(v.minorUnits, v.currency)).toBe(v.expected);
  });
});
