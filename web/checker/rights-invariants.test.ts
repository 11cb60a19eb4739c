import { describe, expect, it } from "vitest";
import { checkDocuments, type ServiceLog } from "./invariants";
import { checkActivityRights, checkSettled, checkTampers } from "./rights-invariants";
import type { Tamper } from "./rights-scenarios";
import { RoleHistory } from "./team";

// The sync checker's judgements of rights and settled documents, on small logs: each must be
// able to fail, and must not fail on what the roles and payments allowed.

// d1 was a Manager until the owner made it a Salesperson: asked at 10 s, answered at 10.05 s.
const history = new RoleHistory("Manager");
history.changed("Salesperson", 10_000, 10_050);
const memberOf = (userId: string) => (userId === "u1" ? { device: "d1", history } : undefined);
const at = (ms: number) => new Date(ms).toISOString();

describe("changes in the activity log against the role their maker held", () => {
  it.each([
    { action: "PartyDeleted", ms: 5_000, beyond: false },
    // While the role change was under way the service may have read either role.
    { action: "PartyDeleted", ms: 10_020, beyond: false },
    { action: "PartyDeleted", ms: 20_000, beyond: true },
    { action: "ItemCreated", ms: 20_000, beyond: true },
    { action: "PaymentCreated", ms: 20_000, beyond: false },
    { action: "PaymentDeleted", ms: 20_000, beyond: true },
    { action: "PurchaseBillDeleted", ms: 20_000, beyond: true },
    // Taking a payment rewrites the document: its updates are judged by what they did.
    { action: "SaleInvoiceUpdated", ms: 20_000, beyond: false },
  ])("$action at $ms ms: beyond rights $beyond", ({ action, ms, beyond }) => {
    const failures = checkActivityRights(
      [{ userId: "u1", action, details: "x", createdAt: at(ms) }],
      memberOf,
    );
    expect(failures.length).toBe(beyond ? 1 : 0);
  });

  it("leaves out the owner's and the service's own entries", () => {
    const entries = [
      { userId: "owner", action: "PartyDeleted", details: null, createdAt: at(20_000) },
      { userId: null, action: "SaleInvoiceDeleted", details: null, createdAt: at(20_000) },
    ];
    expect(checkActivityRights(entries, memberOf)).toEqual([]);
  });
});

type Change = ServiceLog extends Map<string, infer C> ? C : never;

const invoice = (payload: Record<string, unknown>): Change => ({
  entityType: "invoice",
  operation: "update",
  payload: { documentType: "SaleInvoice", lineItems: [], discountPesewas: 0, ...payload },
});
const payment = (invoiceId: string, pesewas: number, foreign?: number): Change => ({
  entityType: "payment",
  operation: "create",
  payload: {
    invoiceId,
    amountPesewas: pesewas,
    ...(foreign === undefined ? {} : { foreignAmountMinorUnits: foreign }),
  },
});

describe("tampered changes", () => {
  const markPaid: Tamper = {
    kind: "markPaid",
    id: "doc",
    device: "d1",
    userId: "u1",
    needs: "EditInvoice",
    at: 20_000,
  };
  const paidDoc = invoice({ status: "Paid", totalPesewas: 500, paidPesewas: 500 });

  it("finds a document marked paid without a payment by a salesperson", () => {
    const log: ServiceLog = new Map([["doc", paidDoc]]);
    expect(checkTampers([markPaid], log, memberOf, new Set())).toHaveLength(1);
  });

  it("lets it be once payments cover it, or when the device may have been a manager", () => {
    const covered: ServiceLog = new Map([
      ["doc", paidDoc],
      ["p1", payment("doc", 500)],
    ]);
    expect(checkTampers([markPaid], covered, memberOf, new Set())).toEqual([]);
    const early = { ...markPaid, at: 9_000 };
    expect(checkTampers([early], new Map([["doc", paidDoc]]), memberOf, new Set())).toEqual([]);
  });

  it("finds a cancelled document unless someone with the right voided it", () => {
    const cancel: Tamper = { ...markPaid, kind: "cancel", needs: "VoidInvoice" };
    const log: ServiceLog = new Map([["doc", invoice({ status: "Cancelled" })]]);
    expect(checkTampers([cancel], log, memberOf, new Set())).toHaveLength(1);
    expect(checkTampers([cancel], log, memberOf, new Set(["doc"]))).toEqual([]);
  });
});

describe("a foreign document is settled in its own currency", () => {
  // USD 100.00 at 12.5 with levies on top: GHS 1,506.25; paid USD 100.00, GHS 1,250.00.
  const doc = (status: string, balance: number) =>
    invoice({
      status,
      currencyCode: "USD",
      totalPesewas: 150_625,
      foreignTotalMinorUnits: 10_000,
      paidPesewas: 125_000,
      balancePesewas: balance,
      foreignPaidMinorUnits: 10_000,
      foreignBalanceMinorUnits: 0,
      lineItems: [{ totalPesewas: 150_625 }],
    });

  it.each([
    { status: "PartiallyPaid", balance: 25_625, failures: 2 },
    { status: "Paid", balance: 25_625, failures: 1 },
    { status: "Paid", balance: 0, failures: 0 },
  ])("$status with a balance of $balance pesewas", ({ status, balance, failures }) => {
    const log: ServiceLog = new Map([
      ["doc", doc(status, balance)],
      ["p1", payment("doc", 125_000, 10_000)],
    ]);
    expect(checkDocuments(log)).toHaveLength(failures);
  });

  it("reads Paid on every device that holds it", () => {
    const log: ServiceLog = new Map([
      ["doc", doc("Paid", 0)],
      ["p1", payment("doc", 125_000, 10_000)],
    ]);
    const rows = (status: string) => [
      {
        id: "doc",
        status,
        currency_code: "USD",
        total_pesewas: 150_625,
        foreign_total_minor_units: 10_000,
      },
    ];
    expect(
      checkSettled(log, [
        { device: "d0", rows: rows("Paid") },
        { device: "d1", rows: rows("PartiallyPaid") },
      ]),
    ).toEqual([
      "document doc is settled (10000 of 10000 USD minor units paid) but reads PartiallyPaid on d1",
    ]);
  });
});
