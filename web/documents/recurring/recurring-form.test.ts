import { describe, expect, it } from "vitest";
import {
  buildRecurringRequest,
  newRecurringValues,
  validateRecurring,
  valuesFromInvoice,
  valuesFromTemplate,
} from "./recurring-form";
import { recurringInvoiceSchema } from "./recurring-model";

const TODAY = "2025-06-10";

const invoice = (invoiceDate: string, dueDate?: string) => ({
  partyId: "p1",
  partyName: "Ama Serwaa",
  invoiceDate,
  ...(dueDate ? { dueDate } : {}),
  discountPesewas: 250,
  notes: "<p>Thanks</p>",
  currencyCode: "USD",
  exchangeRate: 12.5,
  lineItems: [
    {
      itemId: "i1",
      description: "Cement",
      quantity: 3,
      unitPricePesewas: 12050,
      foreignUnitPriceMinorUnits: 964,
      discountPesewas: 100,
      taxRate: "Exempt",
    },
    { description: "Delivery", quantity: 1, unitPricePesewas: 5000, taxRate: null },
  ],
});

describe("Make Recurring fills the form from the invoice", () => {
  it.each([
    ["an invoice dated the 31st proposes day 28", "2025-03-31", "2025-04-30", "28", "30"],
    ["the day of a date before the 28th is kept", "2025-03-01", "2025-03-15", "1", "14"],
    ["no due date proposes 30 days", "2025-03-05", undefined, "5", "30"],
    ["a due date on the invoice date proposes 30", "2025-03-05", "2025-03-05", "5", "30"],
    ["a due date before the invoice date proposes 30", "2025-03-05", "2025-03-01", "5", "30"],
    ["days across a leap day", "2024-02-20", "2024-03-21", "20", "30"],
  ])("%s", (_, date, due, day, dueDays) => {
    const values = valuesFromInvoice(invoice(date, due), TODAY);
    expect(values.dayOfMonth).toBe(day);
    expect(values.dueDays).toBe(dueDays);
    expect(values.startDate).toBe(TODAY);
    expect(values.endDate).toBe("");
  });

  it("takes the party, lines in GHS, discount, notes and terms", () => {
    const values = valuesFromInvoice(invoice("2025-03-01", "2025-03-15"), TODAY);
    expect(values.partyId).toBe("p1");
    expect(values.partyName).toBe("Ama Serwaa");
    expect(values.discount).toBe("2.50");
    expect(values.notes).toBe("<p>Thanks</p>");
    expect(values.lineItems.map((line) => ({ ...line, key: "" }))).toEqual([
      {
        key: "",
        itemId: "i1",
        description: "Cement",
        quantity: "3",
        unitPrice: "120.50",
        discount: "1.00",
        taxRate: "Exempt",
      },
      {
        key: "",
        itemId: "",
        description: "Delivery",
        quantity: "1",
        unitPrice: "50.00",
        discount: "0.00",
        taxRate: "Standard",
      },
    ]);
  });
});

describe("the request", () => {
  const filled = () => ({
    ...valuesFromInvoice(invoice("2025-03-01", "2025-03-15"), TODAY),
    notes: "",
  });

  it("sends pesewas and leaves out the empty optional fields", () => {
    expect(buildRecurringRequest(filled())).toEqual({
      partyId: "p1",
      dayOfMonth: 1,
      startDate: TODAY,
      dueDateDaysAfter: 14,
      discountPesewas: 250,
      lineItems: [
        {
          itemId: "i1",
          description: "Cement",
          quantity: 3,
          unitPricePesewas: 12050,
          discountPesewas: 100,
          taxRate: "Exempt",
        },
        {
          description: "Delivery",
          quantity: 1,
          unitPricePesewas: 5000,
          discountPesewas: 0,
          taxRate: "Standard",
        },
      ],
    });
  });

  it.each([
    ["", 30],
    ["  ", 30],
    ["abc", 30],
    ["0", 0],
    ["45", 45],
  ])("due days %j are sent as %d", (dueDays, expected) => {
    expect(buildRecurringRequest({ ...filled(), dueDays }).dueDateDaysAfter).toBe(expected);
  });

  it("sends the end date when there is one", () => {
    expect(buildRecurringRequest({ ...filled(), endDate: "2025-12-31" }).endDate).toBe(
      "2025-12-31",
    );
  });
});

describe("the form's rules", () => {
  it("asks for a customer", () => {
    expect(validateRecurring(newRecurringValues(TODAY))).toEqual({
      partyId: "Please select a customer",
    });
    expect(validateRecurring({ ...newRecurringValues(TODAY), partyId: "p1" })).toEqual({});
  });

  it("refuses a quantity beyond a billion, which the running totals would count as 0", () => {
    const values = { ...newRecurringValues(TODAY), partyId: "p1" };
    const typed = (quantity: string) => ({
      ...values,
      lineItems: values.lineItems.map((line) => ({ ...line, quantity })),
    });
    expect(validateRecurring(typed("1e12"))).toEqual({
      lineItems: "Quantity cannot be more than 1,000,000,000",
    });
    expect(validateRecurring(typed("1000000000"))).toEqual({});
  });

  it("starts on day 1, today, due in 30 days", () => {
    const values = newRecurringValues(TODAY);
    expect([values.dayOfMonth, values.startDate, values.endDate, values.dueDays]).toEqual([
      "1",
      TODAY,
      "",
      "30",
    ]);
  });

  it("an edit shows the stored template in cedis and round-trips to the same request", () => {
    const template = recurringInvoiceSchema.parse({
      id: "r1",
      partyId: "p1",
      partyName: "Ama Serwaa",
      dayOfMonth: 12,
      startDate: "2025-01-01",
      endDate: "2025-12-31",
      dueDateDaysAfter: 7,
      isActive: true,
      invoicesGenerated: 2,
      totalPesewas: 12100,
      discountPesewas: 0,
      lineItems: [
        {
          id: "l1",
          description: "Monthly service",
          quantity: 2,
          unitPricePesewas: 5000,
          discountPesewas: 0,
          taxRate: "Standard",
        },
      ],
    });
    const values = valuesFromTemplate(template);
    expect(values.lineItems[0]?.unitPrice).toBe("50.00");
    expect(buildRecurringRequest(values)).toEqual({
      partyId: "p1",
      dayOfMonth: 12,
      startDate: "2025-01-01",
      endDate: "2025-12-31",
      dueDateDaysAfter: 7,
      discountPesewas: 0,
      lineItems: [
        {
          description: "Monthly service",
          quantity: 2,
          unitPricePesewas: 5000,
          discountPesewas: 0,
          taxRate: "Standard",
        },
      ],
    });
  });
});
