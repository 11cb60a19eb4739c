import { describe, expect, it } from "vitest";
import { expenseFormOf, expenseRequest, newExpenseForm } from "./expense-form";

describe("the expense form", () => {
  it("starts on today's UTC date, paid in cash, in cedis, with VAT 0", () => {
    const form = newExpenseForm(new Date("2026-03-01T23:30:00.000Z"));
    expect(form).toMatchObject({
      expenseDate: "2026-03-01",
      paymentMethod: "Cash",
      currencyCode: "GHS",
      vat: "0",
      categoryId: "",
      accountId: "",
    });
  });

  it("sends an unchosen category and account empty, for the service to refuse", () => {
    const request = expenseRequest({ ...newExpenseForm(), amount: "5" });
    expect(request["categoryId"]).toBe("");
    expect(request["accountId"]).toBe("");
    expect(request["amountPesewas"]).toBe(500);
    expect(request).not.toHaveProperty("currencyCode");
  });

  it("loads a stored foreign expense in its own terms and keeps its party", () => {
    const form = expenseFormOf({
      id: "e1",
      categoryId: "c1",
      partyId: "p1",
      accountId: "a1",
      amountPesewas: 15500,
      vatPesewas: 250,
      expenseDate: "2026-02-03",
      paymentMethod: "Card",
      currencyCode: "USD",
      exchangeRate: 15.5,
      foreignAmountMinorUnits: 1000,
    });
    expect(form).toMatchObject({ amount: "10.00", vat: "2.50", exchangeRate: "15.5" });
    expect(expenseRequest(form)).toEqual({
      categoryId: "c1",
      partyId: "p1",
      accountId: "a1",
      amountPesewas: 15500,
      vatPesewas: 250,
      currencyCode: "USD",
      exchangeRate: 15.5,
      foreignAmountMinorUnits: 1000,
      expenseDate: "2026-02-03",
      paymentMethod: "Card",
      referenceNumber: null,
      description: null,
    });
  });
});
