import { describe, expect, it } from "vitest";
import { checkPayment, type PaymentForm } from "./payment-form";

const form = (over: Partial<PaymentForm> = {}): PaymentForm => ({
  amount: 10_000,
  rate: "",
  accountId: "a1",
  paymentMethod: "MobileMoney",
  paymentDate: "2026-05-04",
  referenceNumber: "",
  ...over,
});
const cedi = { id: "d1", balancePesewas: 10_000 };
const usd = {
  id: "d2",
  balancePesewas: 150_000,
  foreign: { code: "USD", rate: 15, balanceMinorUnits: 10_000 },
};

describe("the record-payment dialog's checks", () => {
  it.each([
    ["no amount", cedi, form({ amount: null }), "Enter a valid amount"],
    ["a zero amount", cedi, form({ amount: 0 }), "Enter a valid amount"],
    ["100.01 against 100.00", cedi, form({ amount: 10_001 }), "Amount exceeds outstanding balance"],
    ["no account", cedi, form({ accountId: "" }), "Please select an account"],
    [
      "over the foreign balance",
      usd,
      form({ amount: 10_001 }),
      "Amount exceeds outstanding foreign balance",
    ],
    // The amount check comes before the account check.
    [
      "both wrong",
      cedi,
      form({ amount: 20_000, accountId: "" }),
      "Amount exceeds outstanding balance",
    ],
  ])("refuses %s", (_, document, values, error) => {
    expect(checkPayment(document, values)).toEqual({ error });
  });

  it("sends the whole balance of a cedi document as it was typed", () => {
    expect(checkPayment(cedi, form({ referenceNumber: " MM-1 " }))).toEqual({
      request: {
        invoiceId: "d1",
        amountPesewas: 10_000,
        accountId: "a1",
        paymentMethod: "MobileMoney",
        paymentDate: "2026-05-04",
        referenceNumber: "MM-1",
      },
    });
  });

  it.each([
    ["15.5", 15_500, 15.5],
    ["", 15_000, 15],
    ["abc", 15_000, 15],
  ])("converts a USD 10.00 payment at rate %j to %i pesewas", (rate, pesewas, used) => {
    expect(checkPayment(usd, form({ amount: 1_000, rate }))).toMatchObject({
      request: { amountPesewas: pesewas, foreignAmountMinorUnits: 1_000, exchangeRate: used },
    });
  });
});
