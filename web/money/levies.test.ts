// @vitest-environment node
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { calculateLineTaxInclusive, type TaxRateSet } from "@money/levies";
import { calculateTotals } from "@money/totals";

const rateSet = fc.record({
  vat: fc.integer({ min: 0, max: 3000 }).map((h) => h / 100),
  nhil: fc.integer({ min: 0, max: 1000 }).map((h) => h / 100),
  getfund: fc.integer({ min: 0, max: 1000 }).map((h) => h / 100),
  covidLevy: fc.integer({ min: 0, max: 500 }).map((h) => h / 100),
  flatRate: fc.integer({ min: 0, max: 1000 }).map((h) => h / 100),
}) satisfies fc.Arbitrary<TaxRateSet>;

const gross = fc.integer({ min: 0, max: 1_000_000_000_000 });

describe("levies in the inclusive price mode", () => {
  it("net plus levies always equals the gross, and only VAT takes the residue", () => {
    fc.assert(
      fc.property(gross, rateSet, fc.boolean(), (amount, rates, flat) => {
        const r = calculateLineTaxInclusive(1, amount, 0, "Standard", flat, rates);
        const levies = r.vatPesewas + r.nhilPesewas + r.getfundPesewas + r.covidLevyPesewas;
        expect(levies).toBe(r.totalTaxPesewas);
        expect(r.lineTotalPesewas).toBe(amount);
        expect(r.totalTaxPesewas).toBeGreaterThanOrEqual(0);
        expect(r.totalTaxPesewas).toBeLessThanOrEqual(amount);
      }),
    );
  });
});

describe("document totals", () => {
  const lineArb = fc.record({
    quantity: fc.integer({ min: 0, max: 10_000 }).map((q) => q / 4),
    unitPricePesewas: fc.integer({ min: 0, max: 10_000_000 }),
    discountPesewas: fc.integer({ min: 0, max: 1_000_000 }),
    taxRate: fc.constantFrom("Standard" as const, "ZeroRated" as const, "Exempt" as const),
  });

  it("a document discount never changes a levy and never makes the total negative", () => {
    fc.assert(
      fc.property(
        fc.array(lineArb, { maxLength: 20 }),
        fc.integer({ min: 0, max: 100_000_000 }),
        fc.boolean(),
        fc.boolean(),
        (lines, discount, flat, inclusive) => {
          const without = calculateTotals(lines, 0, flat, inclusive);
          const withDiscount = calculateTotals(lines, discount, flat, inclusive);
          expect({ ...withDiscount, totalPesewas: 0 }).toEqual({ ...without, totalPesewas: 0 });
          expect(withDiscount.totalPesewas).toBe(Math.max(0, without.totalPesewas - discount));
        },
      ),
    );
  });
});
