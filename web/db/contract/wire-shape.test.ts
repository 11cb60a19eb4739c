// @vitest-environment node
import { describe, expect, it } from "vitest";
import { ENTITIES, type EntityType } from "@db/contract/entities.generated";
import { fromPullPayload, rowToRecord, toPushPayload } from "@db/contract/wire-shape";

describe("push payloads", () => {
  it("drops bookkeeping keys, names fields as the wire does and turns flags into booleans", () => {
    expect(
      toPushPayload("invoice", {
        id: "i1",
        _sync_status: "pending",
        covid_levy_pesewas: 30,
        is_tax_inclusive: 1,
        requires_fulfillment: 0,
        line_items: [
          { id: "l1", invoice_id: "i1", unit_price_pesewas: 1000, quantity: 0, _x: 1 },
          7,
        ],
      }),
    ).toEqual({
      id: "i1",
      covidLevyPesewas: 30,
      isTaxInclusive: true,
      requiresFulfillment: false,
      lineItems: [{ id: "l1", invoiceId: "i1", unitPricePesewas: 1000, quantity: 0 }, 7],
    });
  });

  it("leaves a flag that is not a number as it is, and keeps nulls", () => {
    expect(toPushPayload("invoice", { is_tax_inclusive: "yes", notes: null })).toEqual({
      isTaxInclusive: "yes",
      notes: null,
    });
  });

  it("sends only the entity's own fields", () => {
    expect(
      toPushPayload("party", { id: "p1", name: "Ama", colour: "red", is_tax_inclusive: 1 }),
    ).toEqual({ id: "p1", name: "Ama" });
    expect(toPushPayload("fulfillment", { id: "f1", notes: "x" })).toEqual({});
  });
});

describe("pulled payloads", () => {
  it("names the top-level fields as local columns and stores flags as 1 or 0", () => {
    expect(
      fromPullPayload("invoice", {
        getfundPesewas: 75,
        isTaxInclusive: true,
        requiresFulfillment: false,
        lineItems: [],
      }),
    ).toEqual({
      getfund_pesewas: 75,
      is_tax_inclusive: 1,
      requires_fulfillment: 0,
      line_items: [],
    });
  });

  it("leaves out what devices keep no column for", () => {
    expect(
      fromPullPayload("invoice", { id: "i1", rejectionReason: "Late", voidedAt: "x", extra: 1 }),
    ).toEqual({ id: "i1" });
    expect(fromPullPayload("expense", { amountPesewas: 500, exchangeRate: 12.5 })).toEqual({
      amount_pesewas: 500,
    });
  });
});

describe("records for screens", () => {
  it("hands screens the service's shape: wire names, booleans, no nulls", () => {
    expect(
      rowToRecord("item", { id: "a", track_inventory: 1, sku: null, _sync_status: "x" }),
    ).toEqual({ id: "a", trackInventory: true });
    expect(rowToRecord("account", { id: "b", is_default: 0 })).toEqual({
      id: "b",
      isDefault: false,
    });
  });

  it("names the figures local queries add, as the service's answers do", () => {
    expect(
      rowToRecord("party", { id: "p1", balance_pesewas: -500, total_payable_pesewas: 500 }),
    ).toEqual({ id: "p1", balancePesewas: -500, totalPayablePesewas: 500 });
    expect(rowToRecord("payment", { party_name: "Ama", account_name: "Till" })).toEqual({
      partyName: "Ama",
      accountName: "Till",
    });
  });
});

describe("every entity of the contract", () => {
  /** A local row with a value in each of the entity's columns, flags as 1. */
  function fullRow(type: EntityType): Record<string, unknown> {
    const row: Record<string, unknown> = { id: "r1", created_at: "c", updated_at: "u" };
    ENTITIES[type].fields.forEach((field, index) => {
      if (field.column === null || field.kind === "lines") return;
      row[field.column] = field.kind === "flag" ? 1 : `${field.kind} ${index}`;
    });
    return row;
  }

  it.each(Object.keys(ENTITIES) as EntityType[])(
    "%s: a row pushed and pulled back is the same row",
    (type) => {
      const row = fullRow(type);
      const wire = toPushPayload(type, row);
      expect(Object.keys(wire)).toHaveLength(Object.keys(row).length);
      expect(fromPullPayload(type, wire)).toEqual(row);
    },
  );
});
