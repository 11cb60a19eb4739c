import { describe, expect, it } from "vitest";
import { expenseAmounts, expenseRateError, ghsPreview, typedAmountOf } from "./expense-amount";

describe("expense amounts on submit", () => {
  it.each([
    {
      what: "a cedi expense",
      input: { amount: "12.345", vat: "1.5", currencyCode: "GHS", exchangeRate: "" },
      sent: { amountPesewas: 1235, vatPesewas: 150 },
    },
    {
      what: "a USD expense at 15.5",
      input: { amount: "10.00", vat: "", currencyCode: "USD", exchangeRate: "15.5" },
      sent: {
        amountPesewas: 15500,
        vatPesewas: 0,
        currencyCode: "USD",
        exchangeRate: 15.5,
        foreignAmountMinorUnits: 1000,
      },
    },
    {
      what: "text that is not a number counts as 0",
      input: { amount: "abc", vat: "x", currencyCode: "USD", exchangeRate: "15.5" },
      sent: {
        amountPesewas: 0,
        vatPesewas: 0,
        currencyCode: "USD",
        exchangeRate: 15.5,
        foreignAmountMinorUnits: 0,
      },
    },
    {
      what: "a rate with four decimals rounds the product to the nearest pesewa",
      input: { amount: "3.33", vat: "", currencyCode: "USD", exchangeRate: "15.1234" },
      sent: {
        amountPesewas: 5036,
        vatPesewas: 0,
        currencyCode: "USD",
        exchangeRate: 15.1234,
        foreignAmountMinorUnits: 333,
      },
    },
  ])("$what", ({ input, sent }) => {
    expect(expenseRateError(input)).toBeUndefined();
    expect(expenseAmounts(input)).toEqual(sent);
  });

  it.each(["", "0", "-2", "rate"])(
    "refuses a USD expense with the rate %j instead of booking it as cedis",
    (exchangeRate) => {
      const input = { amount: "10.00", vat: "0", currencyCode: "USD", exchangeRate };
      expect(expenseRateError(input)).toBe("Please enter a valid exchange rate");
      expect(() => expenseAmounts(input)).toThrow("Please enter a valid exchange rate");
    },
  );
});

describe("the GHS line under a foreign amount", () => {
  it.each([
    { amount: "10", rate: "15.5", currency: "USD", shown: "= GHS 155.00" },
    { amount: "10", rate: "", currency: "USD", shown: null },
    { amount: "0", rate: "15.5", currency: "USD", shown: null },
    { amount: "10", rate: "15.5", currency: "GHS", shown: null },
  ])("$amount at $rate in $currency", ({ amount, rate, currency, shown }) => {
    expect(ghsPreview({ amount, vat: "", currencyCode: currency, exchangeRate: rate })).toBe(shown);
  });
});

describe("a stored expense back in the form", () => {
  it("shows the foreign amount of a foreign expense and the cedi amount otherwise", () => {
    expect(
      typedAmountOf({ amountPesewas: 15500, foreignAmountMinorUnits: 1000, currencyCode: "USD" }),
    ).toBe("10.00");
    expect(typedAmountOf({ amountPesewas: 15500 })).toBe("155.00");
  });
});
