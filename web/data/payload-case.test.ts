// @vitest-environment node
import { describe, expect, it } from "vitest";
import { fromPullPayload, toPushPayload } from "@data/payload-case";

describe("push payloads", () => {
  it("drops bookkeeping keys, camel-cases the rest and turns flag columns into booleans", () => {
    expect(
      toPushPayload({
        id: "i1",
        _sync_status: "pending",
        covid_levy_pesewas: 30,
        is_tax_inclusive: 1,
        requires_fulfillment: 0,
        quantity: 0,
        line_items: [{ id: "l1", invoice_id: "i1", unit_price_pesewas: 1000, _x: 1 }, 7],
      }),
    ).toEqual({
      id: "i1",
      covidLevyPesewas: 30,
      isTaxInclusive: true,
      requiresFulfillment: false,
      quantity: 0,
      lineItems: [{ id: "l1", invoiceId: "i1", unitPricePesewas: 1000 }, 7],
    });
  });

  it("leaves a flag column that is not a number as it is", () => {
    expect(toPushPayload({ is_active: "yes", notes: null })).toEqual({
      isActive: "yes",
      notes: null,
    });
  });
});

describe("pulled payloads", () => {
  it("snake-cases the top-level keys and stores booleans as 1 or 0", () => {
    expect(
      fromPullPayload({ getfundPesewas: 75, isActive: true, isDeleted: false, lineItems: [] }),
    ).toEqual({ getfund_pesewas: 75, is_active: 1, is_deleted: 0, line_items: [] });
  });
});
