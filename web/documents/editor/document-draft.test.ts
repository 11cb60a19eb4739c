import { describe, expect, it } from "vitest";
import { foreignToPesewas } from "@money/foreign";
import { DEFAULT_TAX_RATES } from "@money/levies";
import {
  buildSaveRequest,
  draftOf,
  runningTotals,
  validateForm,
} from "@documents/editor/document-draft";
import { documentFigures } from "@documents/editor/document-figures";
import {
  DEFAULT_PRICING,
  initialValues,
  lineWithItem,
  newLine,
  valuesFromDocument,
  type EditorPricing,
  type FormValues,
  type LineValues,
} from "@documents/editor/form-values";

const rates = { ...DEFAULT_TAX_RATES };
const line = (changes: Partial<LineValues>): LineValues => ({ ...newLine(), ...changes });
const form = (changes: Partial<FormValues>): FormValues => ({
  ...initialValues("2026-03-01"),
  partyId: "p1",
  ...changes,
});
const pricing = (changes: Partial<EditorPricing> = {}) => ({ ...DEFAULT_PRICING, ...changes });

describe("running totals follow the company's scheme and price mode", () => {
  it.each([
    // [scheme, inclusive, quantity, price, discount, subtotal, vat, nhil, total]
    ["Standard", false, "3", "10.00", "5", 3000, 450, 75, 3130],
    ["Standard", true, "1", "9.99", "0", 826, 123, 21, 999],
    ["FlatRate", false, "3", "10.00", "0", 3000, 120, 0, 3120],
    ["FlatRate", true, "1", "10.40", "0", 1000, 40, 0, 1040],
  ] as const)(
    "%s, inclusive %s: %s × %s less %s",
    (scheme, inclusive, quantity, price, discount, subtotal, vat, nhil, total) => {
      const values = form({ lineItems: [line({ quantity, unitPrice: price })], discount });
      const settings = pricing({ isFlatRate: scheme === "FlatRate", isTaxInclusive: inclusive });
      const totals = runningTotals(draftOf(values, settings), settings, rates);
      expect(totals).toMatchObject({
        subtotalPesewas: subtotal,
        vatPesewas: vat,
        nhilPesewas: nhil,
      });
      expect(totals.totalPesewas).toBe(total);

      // The document written locally stores the same figures and the price mode.
      const request = buildSaveRequest(values, settings, { withFulfillment: true });
      const { header } = documentFigures(request, settings, rates);
      expect(header).toMatchObject({
        subtotal_pesewas: subtotal,
        vat_pesewas: vat,
        total_pesewas: total,
        is_tax_inclusive: inclusive ? 1 : 0,
        vat_rate_used: scheme === "FlatRate" ? 4 : 15,
        nhil_rate_used: scheme === "FlatRate" ? 0 : 2.5,
      });
    },
  );

  it("exempt and zero-rated lines add their net and no levy; odd text counts as 0", () => {
    const values = form({
      lineItems: [
        line({ quantity: "2.5", unitPrice: "3.33", taxRate: "Exempt" }),
        line({ quantity: "x", unitPrice: "10", taxRate: "Standard" }),
        line({ quantity: "1", unitPrice: "1,5", taxRate: "ZeroRated" }),
      ],
    });
    const totals = runningTotals(draftOf(values, pricing()), pricing(), rates);
    expect(totals).toMatchObject({ subtotalPesewas: 833, vatPesewas: 0, totalPesewas: 833 });
  });
});

describe("foreign-currency documents", () => {
  const multi = pricing({ multiCurrencyEnabled: true });
  const usd = form({
    currencyCode: "USD",
    exchangeRate: "15.5",
    discount: "1.00",
    lineItems: [line({ itemId: "i1", description: "Rice", quantity: "2", unitPrice: "10.00" })],
  });

  it("converts typed amounts at the rate and keeps the typed ones as foreign figures", () => {
    const totals = runningTotals(draftOf(usd, multi), multi, rates);
    expect(totals.subtotalPesewas).toBe(31000);
    expect(totals.vatPesewas).toBe(4650);
    // The levies of GHS 65.10 are USD 4.20: the foreign total at the rate is the cedi total.
    expect(totals.totalPesewas).toBe(35960);
    expect(totals.foreignTotalMinorUnits).toBe(2320);
    expect(foreignToPesewas(2320, 15.5)).toBe(35960);

    const request = buildSaveRequest(usd, multi, {
      documentType: "SaleInvoice",
      withFulfillment: false,
    });
    expect(request).toMatchObject({
      currencyCode: "USD",
      exchangeRate: 15.5,
      discountPesewas: 1550,
      foreignDiscountMinorUnits: 100,
      lineItems: [{ itemId: "i1", unitPricePesewas: 15500, foreignUnitPriceMinorUnits: 1000 }],
    });
    const { header, lines } = documentFigures(request, multi, rates);
    expect(header).toMatchObject({
      foreign_subtotal_minor_units: 2000,
      foreign_total_minor_units: 2320,
    });
    expect(lines[0]).toMatchObject({ foreign_total_minor_units: 2000, unit_price_pesewas: 15500 });
  });

  it("needs a rate above 0 before saving", () => {
    for (const rate of ["", "0", "-2", "abc"]) {
      expect(validateForm({ ...usd, exchangeRate: rate }, multi, "customer").exchangeRate).toBe(
        "Please enter a valid exchange rate",
      );
    }
    expect(validateForm(usd, multi, "customer")).toEqual({});
  });

  it("switching back to GHS drops the rate and the foreign figures", () => {
    const request = buildSaveRequest({ ...usd, currencyCode: "GHS" }, multi, {
      withFulfillment: false,
    });
    expect(request.currencyCode).toBeUndefined();
    expect(request.exchangeRate).toBeUndefined();
    expect(request.lineItems[0]?.foreignUnitPriceMinorUnits).toBeUndefined();
    expect(request.lineItems[0]?.unitPricePesewas).toBe(1000);
  });

  it("fills an edit in the document's currency", () => {
    const values = valuesFromDocument(
      {
        currencyCode: "USD",
        exchangeRate: 15.5,
        discountPesewas: 1550,
        lineItems: [
          {
            quantity: 2,
            unitPricePesewas: 15500,
            foreignUnitPriceMinorUnits: 1000,
            discountPesewas: 3100,
          },
        ],
      },
      "2026-03-01",
    );
    expect(values.discount).toBe("1.00");
    expect(values.lineItems[0]).toMatchObject({
      unitPrice: "10.00",
      discount: "2.00",
      taxRate: "Standard",
    });
  });
});

describe("the save request", () => {
  it("leaves out empty texts and the item of a line without one", () => {
    const request = buildSaveRequest(form({ notes: "", referenceNumber: "  " }), pricing(), {
      documentType: "Estimate",
      withFulfillment: false,
    });
    expect(request).toEqual({
      documentType: "Estimate",
      partyId: "p1",
      invoiceDate: "2026-03-01",
      discountPesewas: 0,
      lineItems: [
        {
          description: "",
          quantity: 1,
          unitPricePesewas: 0,
          discountPesewas: 0,
          taxRate: "Standard",
        },
      ],
    });
  });

  it("asks for the party by the counterparty's word", () => {
    const values = form({ partyId: "" });
    expect(validateForm(values, pricing(), "customer").partyId).toBe("Please select a customer");
    expect(validateForm(values, pricing(), "vendor").partyId).toBe("Please select a vendor");
  });
});

describe("choosing an item for a line", () => {
  const rice = {
    id: "i1",
    name: "Rice 5kg",
    salePricePesewas: 15000,
    purchasePricePesewas: 12000,
    taxRate: "Exempt",
  };

  it.each([
    ["a sale in cedis takes the sale price", { buying: false, foreign: null }, "150.00"],
    ["a purchase takes the purchase price", { buying: true, foreign: null }, "120.00"],
    [
      "a USD sale at 15.5 shows the price in dollars",
      { buying: false, foreign: { rate: 15.5 } },
      "9.68",
    ],
    [
      "a foreign sale without a rate leaves the price empty",
      { buying: false, foreign: { rate: null } },
      "",
    ],
  ])("%s", (_name, context, price) => {
    const line = lineWithItem(newLine(), rice, context);
    expect(line).toMatchObject({
      itemId: "i1",
      description: "Rice 5kg",
      unitPrice: price,
      taxRate: "Exempt",
    });
  });

  it("falls back to the sale price when the item has no purchase price, and clears", () => {
    const noCost = { ...rice, purchasePricePesewas: null };
    const picked = lineWithItem(newLine(), noCost, { buying: true, foreign: null });
    expect(picked.unitPrice).toBe("150.00");
    expect(lineWithItem(picked, null, { buying: true, foreign: null })).toMatchObject({
      itemId: "",
      description: "",
      unitPrice: "",
      taxRate: "Standard",
    });
  });
});
