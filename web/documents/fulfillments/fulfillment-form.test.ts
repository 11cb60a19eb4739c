import { describe, expect, it } from "vitest";
import { checkFulfillment, type FulfillmentFields } from "./fulfillment-form";

const lines = [
  {
    invoiceLineItemId: "l1",
    description: "Cement 50kg",
    quantityOrdered: 10,
    quantityFulfilled: 8,
  },
  { invoiceLineItemId: "l2", description: "Iron rods", quantityOrdered: 5, quantityFulfilled: 0 },
];
const fields = (quantities: Record<string, number>, more: Partial<FulfillmentFields> = {}) => ({
  fulfillmentDate: "2026-05-04",
  collectedBy: "",
  referenceNumber: "",
  notes: "",
  quantities,
  ...more,
});

describe("recording a collection or delivery", () => {
  it.each([
    [{}, "Enter quantity for at least one item"],
    [{ l1: 0, l2: 0 }, "Enter quantity for at least one item"],
    [{ l1: 3 }, '"Cement 50kg": cannot fulfill 3, only 2 remaining'],
    [{ l1: 1, l2: 6 }, '"Iron rods": cannot fulfill 6, only 5 remaining'],
  ])("refuses %j", (quantities, error) => {
    expect(checkFulfillment(lines, fields(quantities))).toEqual({ error });
  });

  it("sends only the lines above 0 and leaves empty texts out", () => {
    expect(
      checkFulfillment(lines, fields({ l1: 2, l2: 0 }, { collectedBy: " Yaw ", notes: " " })),
    ).toEqual({
      request: {
        fulfillmentDate: "2026-05-04",
        collectedBy: "Yaw",
        lineItems: [{ invoiceLineItemId: "l1", quantityFulfilled: 2 }],
      },
    });
  });
});
