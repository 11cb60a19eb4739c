// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, initDatabase, queryAll, queryOne } from "@db/database";
import { runMigrations } from "@db/migrations/run-migrations";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { localDatabase } from "@db/local-database";
import { DEFAULT_PRICING } from "@documents/editor/form-values";
import { createLocalDocument } from "@documents/editor/local-document-write";
import { checkPayment } from "./payment-form";
import {
  recordPaymentLocally,
  voidPaymentLocally,
  type RecordPaymentInput,
} from "./payment-ledger";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

const context = { db: localDatabase, userId: "u1", today: "2026-05-04" };

async function seedDocument(values: Record<string, string | number | null> = {}) {
  const row = {
    id: "d1",
    document_type: "SaleInvoice",
    invoice_number: "INV-0001",
    party_id: "p1",
    invoice_date: "2026-05-01",
    total_pesewas: 10_000,
    balance_pesewas: 10_000,
    status: "Sent",
    created_by_user_id: "u1",
    created_at: "2026-05-01T00:00:00.000Z",
    updated_at: "2026-05-01T00:00:00.000Z",
    ...values,
  };
  const keys = Object.keys(row);
  await localDatabase.execSQL(
    `INSERT INTO invoices (${keys.join(", ")}) VALUES (${keys.map(() => "?").join(", ")})`,
    Object.values(row),
  );
  await localDatabase.execSQL(
    `INSERT INTO invoice_line_items (id, invoice_id, description, quantity, unit_price_pesewas,
       created_at, updated_at) VALUES ('l1', 'd1', 'Rice', 1, 10000, '', '')`,
  );
}

const pay = (amountPesewas: number, extra: Partial<RecordPaymentInput> = {}) =>
  recordPaymentLocally(context, {
    invoiceId: "d1",
    amountPesewas,
    accountId: "a1",
    paymentMethod: "Cash",
    ...extra,
  });

const documentFigures = () =>
  queryOne(
    `SELECT paid_pesewas AS paid, balance_pesewas AS balance, status,
       foreign_paid_minor_units AS foreignPaid, foreign_balance_minor_units AS foreignBalance
     FROM invoices WHERE id = 'd1'`,
  );
const queue = () =>
  queryAll("SELECT entity_type AS type, operation, payload FROM _sync_queue ORDER BY id");

beforeEach(async () => {
  resetMemoryStores();
  await initDatabase("ledger-test");
  await runMigrations();
});
afterEach(async () => {
  await closeDatabase();
});

describe("recording a payment on the device", () => {
  it("moves the document from partly paid to paid and queues both changes", async () => {
    await seedDocument();
    const { id } = await pay(4_000, { referenceNumber: "MM-1" });
    expect(await documentFigures()).toMatchObject({
      paid: 4_000,
      balance: 6_000,
      status: "PartiallyPaid",
    });
    await pay(6_000);
    expect(await documentFigures()).toMatchObject({ paid: 10_000, balance: 0, status: "Paid" });

    expect(await queryOne(`SELECT * FROM payments WHERE id = ?`, [id])).toMatchObject({
      direction: "In",
      party_id: "p1",
      account_id: "a1",
      amount_pesewas: 4_000,
      payment_date: "2026-05-04",
      reference_number: "MM-1",
      created_by_user_id: "u1",
      _sync_status: "pending",
    });
    const queued = await queue();
    expect(queued.map((q) => [q["type"], q["operation"]])).toEqual([
      ["payment", "create"],
      ["invoice", "update"],
      ["payment", "create"],
      ["invoice", "update"],
    ]);
    const last = JSON.parse(String(queued[3]?.["payload"])) as Record<string, unknown>;
    expect(last).toMatchObject({ paid_pesewas: 10_000, status: "Paid" });
    expect(last["line_items"]).toHaveLength(1);
  });

  it("pays purchase bills out", async () => {
    await seedDocument({ document_type: "PurchaseBill" });
    const { id } = await pay(100);
    expect(await queryOne("SELECT direction FROM payments WHERE id = ?", [id])).toEqual({
      direction: "Out",
    });
  });

  it.each([
    ["at its own rate", { foreignAmountMinorUnits: 1_000, exchangeRate: 15.5 }, 15_500, 1_000, 500],
    ["at the document's rate", { foreignAmountMinorUnits: 1_000 }, 15_000, 1_000, 0],
    [
      "at a lower rate",
      { foreignAmountMinorUnits: 1_000, exchangeRate: 14.25 },
      14_250,
      1_000,
      -750,
    ],
    ["given in cedis only", {}, 15_000, 1_000, 0],
  ])("records a USD payment %s", async (_, extra, pesewas, foreign, gain) => {
    await seedDocument({
      currency_code: "USD",
      exchange_rate: 15,
      total_pesewas: 150_000,
      balance_pesewas: 150_000,
      foreign_total_minor_units: 10_000,
      foreign_balance_minor_units: 10_000,
    });
    const { id } = await pay(15_000, extra);
    expect(
      await queryOne(
        `SELECT amount_pesewas AS pesewas, foreign_amount_minor_units AS foreignAmount, currency_code AS code,
           exchange_gain_loss_pesewas AS gain FROM payments WHERE id = ?`,
        [id],
      ),
    ).toEqual({ pesewas, foreignAmount: foreign, code: "USD", gain });
    expect(await documentFigures()).toMatchObject({
      paid: pesewas,
      foreignPaid: 1_000,
      foreignBalance: 9_000,
    });
  });

  it("stores nothing for a missing document or an amount that is not positive", async () => {
    await expect(pay(500)).rejects.toThrow("Invoice not found");
    await seedDocument();
    await expect(pay(0)).rejects.toThrow("Enter a valid amount");
    expect(await queue()).toEqual([]);
    expect(await queryOne("SELECT COUNT(*) AS n FROM payments")).toEqual({ n: 0 });
  });
});

describe("a standard-rated foreign invoice made on the device", () => {
  it("is paid in full by its whole foreign balance, as the dialog offers it", async () => {
    const { id } = await createLocalDocument(
      "SaleInvoice",
      {
        partyId: "p1",
        invoiceDate: "2026-05-01",
        discountPesewas: 0,
        currencyCode: "USD",
        exchangeRate: 15.5,
        foreignDiscountMinorUnits: 0,
        lineItems: [
          {
            description: "Laptop bag",
            quantity: 1,
            unitPricePesewas: 15_516,
            discountPesewas: 0,
            taxRate: "Standard",
            foreignUnitPriceMinorUnits: 1_001,
            foreignDiscountMinorUnits: 0,
          },
        ],
      },
      DEFAULT_PRICING,
      "u1",
    );
    const figures = () =>
      queryOne(
        `SELECT total_pesewas AS total, paid_pesewas AS paid, balance_pesewas AS balance, status,
           foreign_total_minor_units AS foreignTotal, foreign_balance_minor_units AS foreignBalance
         FROM invoices WHERE id = ?`,
        [id],
      );
    // The levies of GHS 32.58 are USD 2.10 of the foreign total; at the rate it is GHS 187.71.
    expect(await figures()).toMatchObject({
      total: 18_774,
      foreignTotal: 1_211,
      foreignBalance: 1_211,
    });

    const dialog = {
      id,
      balancePesewas: 18_774,
      foreign: { code: "USD", rate: 15.5, balanceMinorUnits: 1_211 },
    };
    const form = {
      amount: 1_211,
      rate: "",
      accountId: "a1",
      paymentMethod: "Cash",
      paymentDate: "2026-05-04",
      referenceNumber: "",
    };
    expect(checkPayment(dialog, { ...form, amount: 1_212 })).toEqual({
      error: "Amount exceeds outstanding foreign balance",
    });
    const checked = checkPayment(dialog, form);
    if (!("request" in checked)) throw new Error(checked.error);
    await recordPaymentLocally(context, checked.request);
    expect(await figures()).toMatchObject({
      paid: 18_771,
      balance: 0,
      status: "Paid",
      foreignBalance: 0,
    });
  });
});

describe("voiding a payment on the device", () => {
  it("reverses the document's figures without queueing the document again", async () => {
    await seedDocument();
    const first = await pay(4_000);
    const second = await pay(6_000);
    await voidPaymentLocally(localDatabase, second.id);
    expect(await documentFigures()).toMatchObject({
      paid: 4_000,
      balance: 6_000,
      status: "PartiallyPaid",
    });
    await voidPaymentLocally(localDatabase, first.id);
    expect(await documentFigures()).toMatchObject({ paid: 0, balance: 10_000, status: "Sent" });
    const operations = (await queue()).map((q) => `${String(q["type"])} ${String(q["operation"])}`);
    expect(operations.slice(4)).toEqual(["payment delete", "payment delete"]);
    expect(await queryOne("SELECT COUNT(*) AS n FROM payments WHERE _is_deleted = 0")).toEqual({
      n: 0,
    });
  });

  it("reverses the foreign paid amount and leaves a void document void", async () => {
    await seedDocument({
      currency_code: "USD",
      exchange_rate: 15,
      total_pesewas: 150_000,
      foreign_total_minor_units: 10_000,
    });
    const { id } = await pay(0, { foreignAmountMinorUnits: 2_000, amountPesewas: 1 });
    await localDatabase.execSQL("UPDATE invoices SET status = 'Void' WHERE id = 'd1'");
    await voidPaymentLocally(localDatabase, id);
    expect(await documentFigures()).toMatchObject({
      paid: 0,
      status: "Void",
      foreignPaid: 0,
      foreignBalance: 10_000,
    });
  });

  it("refuses a payment that is already void", async () => {
    await seedDocument();
    const { id } = await pay(100);
    await voidPaymentLocally(localDatabase, id);
    await expect(voidPaymentLocally(localDatabase, id)).rejects.toThrow("Payment not found");
  });
});
