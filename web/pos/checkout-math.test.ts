import { describe, expect, it } from "vitest";
import {
  balanceFor,
  billTotals,
  checkoutPayments,
  checkoutRequest,
  tender,
  type PaymentRow,
} from "./checkout-math";
import type { PosBill } from "./pos-state";

const row = (id: string, method: PaymentRow["method"], amount: string, reference = "") => ({
  id,
  method,
  amount,
  reference,
});

describe("tender", () => {
  it.each([
    {
      name: "15000 paid by 100 cash and 60 Mobile Money",
      rows: [row("a", "Cash", "100"), row("b", "MobileMoney", "60")],
      total: 15000,
      want: { tenderedPesewas: 16000, remainingPesewas: 0, changePesewas: 1000, canCheckout: true },
    },
    {
      name: "one empty row takes the whole total",
      rows: [row("a", "Cash", "")],
      total: 15000,
      want: { tenderedPesewas: 15000, remainingPesewas: 0, changePesewas: 0, canCheckout: true },
    },
    {
      name: "short of the total",
      rows: [row("a", "Cash", "100"), row("b", "Card", "")],
      total: 15000,
      want: {
        tenderedPesewas: 10000,
        remainingPesewas: 5000,
        changePesewas: 0,
        canCheckout: false,
      },
    },
    {
      name: "one typed row short of the total",
      rows: [row("a", "Cash", "149.99")],
      total: 15000,
      want: { tenderedPesewas: 14999, remainingPesewas: 1, changePesewas: 0, canCheckout: false },
    },
    {
      name: "text that is no number counts as 0",
      rows: [row("a", "Cash", "abc"), row("b", "Card", "150")],
      total: 15000,
      want: { tenderedPesewas: 15000, remainingPesewas: 0, changePesewas: 0, canCheckout: true },
    },
  ])("$name", ({ rows, total, want }) => {
    expect(tender(rows, total)).toEqual(want);
  });

  it("the 15000 case sends 10000 and 6000", () => {
    const rows = [row("a", "Cash", "100"), row("b", "MobileMoney", "60", " MM-1 ")];
    expect(checkoutPayments(rows, 15000)).toEqual([
      { method: "Cash", amountPesewas: 10000 },
      { method: "MobileMoney", amountPesewas: 6000, referenceNumber: "MM-1" },
    ]);
  });

  it.each([
    {
      rows: [row("a", "Card", "", "ref")],
      want: [{ method: "Card", amountPesewas: 15000, referenceNumber: "ref" }],
    },
    { rows: [row("a", "Cash", "0"), row("b", "Cash", "-5")], want: [] },
    {
      rows: [row("a", "Cash", "0"), row("b", "Card", "150")],
      want: [{ method: "Card", amountPesewas: 15000 }],
    },
    // A reference typed under cash is not sent.
    { rows: [row("a", "Cash", "150", "x")], want: [{ method: "Cash", amountPesewas: 15000 }] },
  ])("payments sent for $rows.length row(s)", ({ rows, want }) => {
    expect(checkoutPayments(rows, 15000)).toEqual(want);
  });

  it.each([
    { others: ["100"], want: "50.00" },
    { others: ["160"], want: "0.00" },
    { others: [""], want: "150.00" },
    { others: ["33.333", "0.005"], want: "116.66" },
  ])("Bal after $others is $want", ({ others, want }) => {
    const rows = [row("me", "Card", "7"), ...others.map((a, i) => row(`o${i}`, "Cash", a))];
    expect(balanceFor(rows, "me", 15000)).toBe(want);
  });
});

describe("the bill", () => {
  const bill: PosBill = {
    id: "b",
    label: "Bill 1",
    cartItems: [
      {
        id: "l1",
        itemId: "milo",
        description: "Milo",
        quantity: 2,
        unitPricePesewas: 10000,
        discountPesewas: 0,
        taxRate: "Standard",
      },
      {
        id: "l2",
        itemId: "wrap",
        description: "Wrap",
        quantity: 1,
        unitPricePesewas: 500,
        discountPesewas: 100,
        taxRate: "Exempt",
      },
    ],
    cartDiscount: 1000,
    notes: "  ",
    partyId: null,
    partyName: null,
    createdAt: "",
    heldAt: null,
  };

  it("totals with the standard levies on tax-exclusive prices, the discount after them", () => {
    // A new company's rates: no COVID levy. The service's receipt has the same figures.
    const rates = { vat: 15, nhil: 2.5, getfund: 2.5, covidLevy: 0, flatRate: 4 };
    expect(billTotals(bill, rates)).toEqual({
      subtotalPesewas: 20400,
      nhilPesewas: 500,
      getfundPesewas: 500,
      vatPesewas: 3000,
      covidLevyPesewas: 0,
      totalPesewas: 20400 + 500 + 500 + 3000 - 1000,
    });
  });

  it("the request carries the lines, the discount and the request id, not blank notes", () => {
    const request = checkoutRequest(bill, [{ method: "Cash", amountPesewas: 23400 }], "r-1");
    expect(request).toEqual({
      lineItems: [
        {
          itemId: "milo",
          description: "Milo",
          quantity: 2,
          unitPricePesewas: 10000,
          discountPesewas: 0,
          taxRate: "Standard",
        },
        {
          itemId: "wrap",
          description: "Wrap",
          quantity: 1,
          unitPricePesewas: 500,
          discountPesewas: 100,
          taxRate: "Exempt",
        },
      ],
      payments: [{ method: "Cash", amountPesewas: 23400 }],
      discountPesewas: 1000,
      clientRequestId: "r-1",
    });
    expect(checkoutRequest({ ...bill, partyId: "p", notes: "x" }, [], "r").partyId).toBe("p");
  });
});
