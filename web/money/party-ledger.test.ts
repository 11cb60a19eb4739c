// @vitest-environment node
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { z } from "zod";
import { partyFigures } from "@money/party-ledger";

// The same table drives the service's C++ tests: a party's figures agree on both sides.
const casesPath = new URL("../../testdata/party-ledger-cases.json", import.meta.url);

const table = z
  .object({
    cases: z.array(
      z.object({
        name: z.string(),
        party: z.object({ id: z.string(), type: z.string(), openingBalancePesewas: z.number() }),
        rows: z.array(
          z.object({
            kind: z.enum(["document", "payment"]),
            id: z.string(),
            partyId: z.string(),
            date: z.string(),
            amountPesewas: z.number().int(),
            documentType: z.string().optional(),
            status: z.string().optional(),
            number: z.string().optional(),
            direction: z.string().optional(),
            reference: z.string().optional(),
            linkedDocumentType: z.string().optional(),
            linkedDocumentNumber: z.string().optional(),
          }),
        ),
        expected: z.object({
          receivablePesewas: z.number().int(),
          payablePesewas: z.number().int(),
          balancePesewas: z.number().int(),
        }),
      }),
    ),
  })
  .parse(JSON.parse(readFileSync(casesPath, "utf8")));

describe("party figures from the shared ledger cases", () => {
  it.each(table.cases.map((c) => [c.name, c] as const))("%s", (_name, c) => {
    expect(partyFigures(c.party, c.rows)).toEqual(c.expected);
  });

  it("refuses sums it cannot hold exactly rather than rounding them", () => {
    const row = {
      kind: "document" as const,
      partyId: "p",
      amountPesewas: Number.MAX_SAFE_INTEGER,
      documentType: "SaleInvoice",
      status: "Sent",
    };
    const party = { id: "p", type: "Customer", openingBalancePesewas: 0 };
    expect(partyFigures(party, [row]).receivablePesewas).toBe(Number.MAX_SAFE_INTEGER);
    expect(() => partyFigures(party, [row, { ...row, amountPesewas: 2 }])).toThrow(
      "too large to add up",
    );
  });
});
