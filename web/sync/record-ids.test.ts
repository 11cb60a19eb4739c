// @vitest-environment node
import { describe, expect, it } from "vitest";
import { namedRecordIds } from "@sync/record-ids";

describe("records a service request names", () => {
  it.each([
    [{ partyId: "p1", itemId: "i1", pricePesewas: 1150 }, ["p1", "i1"]],
    [
      { partyId: "p1", lineItems: [{ itemId: "i1" }, { itemId: "" }, { itemId: "i2" }] },
      ["p1", "i1", "i2"],
    ],
    [{ invoiceId: "d1", accountId: "a1", customerPhone: "0241234567" }, ["d1", "a1"]],
    [{ name: "Wholesale", description: "Idle" }, []],
    [undefined, []],
  ])("%j names %j", (body, ids) => {
    expect(namedRecordIds(body)).toEqual(ids);
  });
});
