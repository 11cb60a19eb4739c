// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closeDatabase, initDatabase } from "@db/database";
import { runMigrations } from "@db/migrations/run-migrations";
import { resetMemoryStores } from "@db/testing/memory-engine";
import { localDatabase } from "@db/local-database";
import {
  dashboardDates,
  readDashboard,
  readFigures,
  type DashboardReader,
} from "./dashboard-queries";

vi.mock("@db/engine/idb-engine", () => import("@db/testing/memory-engine"));

const db: DashboardReader = localDatabase;
type Values = Record<string, string | number | null>;

async function insert(table: string, row: Values) {
  const keys = Object.keys(row);
  await localDatabase.execSQL(
    `INSERT INTO ${table} (${keys.join(", ")}) VALUES (${keys.map(() => "?").join(", ")})`,
    Object.values(row),
  );
}

let clock = 0;
/** Each row made a minute after the one before, so "most recent" follows the fixture's order. */
const stamp = () => new Date(Date.UTC(2026, 4, 1, 8, clock++)).toISOString();

const document = (id: string, values: Values) =>
  insert("invoices", {
    id,
    document_type: "SaleInvoice",
    invoice_number: id.toUpperCase(),
    party_id: "p1",
    status: "Sent",
    created_by_user_id: "u1",
    created_at: stamp(),
    updated_at: "",
    ...values,
  });

const payment = (id: string, values: Values) =>
  insert("payments", {
    id,
    direction: "In",
    party_id: "p1",
    account_id: "a1",
    payment_method: "Cash",
    created_by_user_id: "u1",
    created_at: stamp(),
    updated_at: "",
    ...values,
  });

const item = (id: string, name: string, values: Values) =>
  insert("items", {
    id,
    name,
    type: "Product",
    sale_price_pesewas: 1_000,
    created_at: "",
    updated_at: "",
    ...values,
  });

/*
 * May 2026, seen on 20 May. Figures worked out by hand:
 *   Sales      s1 10,000 + s2 5,000 + s7 6,000 + s9 15,500 (the USD invoice's cedis) = 36,500
 *   Purchases  b1 20,000                                                             = 20,000
 *   Receivable s1 10,000 + s2 2,000 + s3 7,000 + s4 3,000 + s5 4,000 + s9 15,500      = 41,500
 *   Payable    b1 12,000 + b2 1,000 + b3 3,000                                         = 16,000
 *   Cash in    pa1 5,000 + pa2 3,000 + pa7 7,750 (cedis of the USD payment)           = 15,750
 *   Cash out   pa6 8,000 + pa8 1,500                                                   =  9,500
 *   Overdue    s1, s3, s5 (a draft), s9                                                = 4
 */
async function seedMay() {
  await insert("parties", {
    id: "p1",
    name: "Ama Mensah",
    type: "Customer",
    created_at: "",
    updated_at: "",
  });
  await insert("parties", {
    id: "p2",
    name: "Kofi Traders",
    type: "Vendor",
    created_at: "",
    updated_at: "",
  });
  const sale = (
    id: string,
    date: string,
    status: string,
    total: number,
    balance: number,
    due: string | null,
  ) =>
    document(id, {
      invoice_date: date,
      status,
      total_pesewas: total,
      balance_pesewas: balance,
      due_date: due,
    });
  await sale("s1", "2026-05-03", "Sent", 10_000, 10_000, "2026-05-10");
  await sale("s2", "2026-05-31", "PartiallyPaid", 5_000, 2_000, "2026-05-20"); // due today: not overdue
  await sale("s3", "2026-04-30", "Overdue", 7_000, 7_000, "2026-05-01"); // last month
  await sale("s4", "2026-06-01", "Sent", 3_000, 3_000, null); // next month, no due date
  await sale("s5", "2026-05-10", "Draft", 4_000, 4_000, "2026-05-12");
  await sale("s6", "2026-05-11", "Void", 9_000, 9_000, "2026-05-12");
  await sale("s7", "2026-05-12", "Paid", 6_000, 0, "2026-05-12");
  await document("s8", {
    invoice_date: "2026-05-13",
    total_pesewas: 8_000,
    balance_pesewas: 8_000,
    due_date: "2026-05-14",
    _is_deleted: 1,
  });
  await document("s9", {
    invoice_date: "2026-05-14",
    total_pesewas: 15_500,
    balance_pesewas: 15_500,
    due_date: "2026-05-19",
    currency_code: "USD",
    exchange_rate: 15.5,
    foreign_total_minor_units: 1_000,
    foreign_balance_minor_units: 1_000,
  });
  await sale("s10", "2026-05-15", "Cancelled", 2_000, 2_000, "2026-05-16");
  const bill = (id: string, date: string, status: string, total: number, balance: number) =>
    document(id, {
      document_type: "PurchaseBill",
      party_id: "p2",
      invoice_date: date,
      status,
      total_pesewas: total,
      balance_pesewas: balance,
      due_date: "2026-05-06",
    });
  await bill("b1", "2026-05-05", "Sent", 20_000, 12_000);
  await bill("b2", "2026-03-05", "PartiallyPaid", 9_000, 1_000);
  await bill("b3", "2026-05-07", "Draft", 3_000, 3_000);
  await document("e1", {
    document_type: "Estimate",
    invoice_date: "2026-05-08",
    total_pesewas: 50_000,
    balance_pesewas: 50_000,
    due_date: "2026-05-09",
  });
  await document("c1", {
    document_type: "CreditNote",
    invoice_date: "2026-05-09",
    total_pesewas: 1_000,
    balance_pesewas: 1_000,
  });

  const paid = (id: string, direction: string, date: string, amount: number, extra: Values = {}) =>
    payment(id, { direction, payment_date: date, amount_pesewas: amount, ...extra });
  await paid("pa1", "In", "2026-05-02", 5_000);
  await paid("pa2", "In", "2026-05-31", 3_000);
  await paid("pa3", "In", "2026-04-30", 7_000);
  await paid("pa4", "In", "2026-06-01", 1_000);
  await paid("pa6", "Out", "2026-05-05", 8_000, { party_id: "p2", payment_method: "BankTransfer" });
  await paid("pa7", "In", "2026-05-16", 7_750, {
    currency_code: "USD",
    exchange_rate: 15.5,
    foreign_amount_minor_units: 500,
  });
  await paid("pa8", "Out", "2026-05-20", 1_500, { party_id: "p2" });
  await paid("pa5", "In", "2026-05-15", 2_500, { _is_deleted: 1 }); // voided, and the latest
}

const MAY_20 = new Date(2026, 4, 20, 9, 30);

describe("the month's window", () => {
  it.each([
    [new Date(2026, 4, 20, 9, 30), "2026-05-01", "2026-06-01", "2026-05-20"],
    [new Date(2026, 0, 1, 0, 0), "2026-01-01", "2026-02-01", "2026-01-01"],
    [new Date(2026, 11, 31, 23, 59), "2026-12-01", "2027-01-01", "2026-12-31"],
  ])("on %s runs from %s up to %s", (now, monthStart, nextMonthStart, today) => {
    expect(dashboardDates(now)).toEqual({ monthStart, nextMonthStart, today });
  });
});

describe("over the local database", () => {
  beforeEach(async () => {
    clock = 0;
    resetMemoryStores();
    await initDatabase("dashboard-test");
    await runMigrations();
  });
  afterEach(async () => {
    await closeDatabase();
  });

  describe("the dashboard over a fixture month", () => {
    it("adds up the six figures and counts the overdue invoices as worked out by hand", async () => {
      await seedMay();
      const { figures } = await readDashboard(db, MAY_20);
      expect(figures).toEqual({
        salesPesewas: 36_500,
        purchasesPesewas: 20_000,
        receivablesPesewas: 41_500,
        payablesPesewas: 16_000,
        cashInPesewas: 15_750,
        cashOutPesewas: 9_500,
        overdueCount: 4,
      });
    });

    it("counts 31 December in December and 1 January in the next year", async () => {
      await document("d1", { invoice_date: "2026-12-31", total_pesewas: 1_200 });
      await document("d2", { invoice_date: "2027-01-01", total_pesewas: 3_400 });
      await payment("q1", { payment_date: "2026-12-31", amount_pesewas: 500 });
      await payment("q2", { payment_date: "2027-01-01", amount_pesewas: 700 });
      const december = await readFigures(db, dashboardDates(new Date(2026, 11, 31, 22, 0)));
      expect(december).toMatchObject({ salesPesewas: 1_200, cashInPesewas: 500 });
      const january = await readFigures(db, dashboardDates(new Date(2027, 0, 1, 0, 5)));
      expect(january).toMatchObject({ salesPesewas: 3_400, cashInPesewas: 700 });
    });

    it("lists the five latest documents and payments, never a void document or a voided payment", async () => {
      await seedMay();
      const { recentDocuments, recentPayments } = await readDashboard(db, MAY_20);
      expect(recentDocuments.map((d) => [d.invoiceNumber, d.documentType, d.partyName])).toEqual([
        ["C1", "CreditNote", "Ama Mensah"],
        ["E1", "Estimate", "Ama Mensah"],
        ["B3", "PurchaseBill", "Kofi Traders"],
        ["B2", "PurchaseBill", "Kofi Traders"],
        ["B1", "PurchaseBill", "Kofi Traders"],
      ]);
      // Made after every document: the void s6 and the deleted s8 would otherwise lead the list.
      await document("s6b", { invoice_date: "2026-05-20", status: "Void", total_pesewas: 1 });
      await document("s8b", { invoice_date: "2026-05-20", total_pesewas: 1, _is_deleted: 1 });
      const again = await readDashboard(db, MAY_20);
      expect(again.recentDocuments[0]?.invoiceNumber).toBe("C1");

      expect(recentPayments.map((p) => [p.id, p.direction, p.partyName, p.amountPesewas])).toEqual([
        ["pa8", "Out", "Kofi Traders", 1_500],
        ["pa7", "In", "Ama Mensah", 7_750],
        ["pa6", "Out", "Kofi Traders", 8_000],
        ["pa4", "In", "Ama Mensah", 1_000],
        ["pa3", "In", "Ama Mensah", 7_000],
      ]);
    });

    it("shows nothing for an empty company", async () => {
      expect(await readDashboard(db, MAY_20)).toEqual({
        figures: {
          salesPesewas: 0,
          purchasesPesewas: 0,
          receivablesPesewas: 0,
          payablesPesewas: 0,
          cashInPesewas: 0,
          cashOutPesewas: 0,
          overdueCount: 0,
        },
        recentDocuments: [],
        recentPayments: [],
        lowStock: [],
      });
    });
  });

  describe("low-stock alerts", () => {
    it("lists up to ten tracked items at or below their threshold, lowest stock first", async () => {
      await item("i1", "Rice 5kg", { opening_stock: 2, low_stock_threshold: 5, sku: "RICE-5" });
      await item("i2", "Sugar 1kg", { opening_stock: 5, low_stock_threshold: 5 }); // at the threshold
      await item("i3", "Milo 400g", { opening_stock: 6, low_stock_threshold: 5 });
      await item("i4", "Salt", { opening_stock: 0, low_stock_threshold: null });
      await item("i5", "Palm Oil", {
        opening_stock: 1,
        low_stock_threshold: 3,
        track_inventory: 0,
      });
      await item("i6", "Soap", { opening_stock: -1, low_stock_threshold: 2, _is_deleted: 1 });
      // The service's last figure counts, not the opening stock the item was made with.
      await item("i7", "Tin Tomatoes", {
        opening_stock: 1,
        current_stock: 9,
        low_stock_threshold: 3,
      });
      const found = (await readDashboard(db, MAY_20)).lowStock;
      expect(found).toEqual([
        {
          id: "i1",
          name: "Rice 5kg",
          sku: "RICE-5",
          currentStock: 2,
          threshold: 5,
          salePricePesewas: 1_000,
        },
        {
          id: "i2",
          name: "Sugar 1kg",
          sku: null,
          currentStock: 5,
          threshold: 5,
          salePricePesewas: 1_000,
        },
      ]);

      for (let n = 1; n <= 10; n += 1) {
        await item(`x${n}`, `Extra ${String(n).padStart(2, "0")}`, {
          opening_stock: 4,
          low_stock_threshold: 8,
        });
      }
      const names = (await readDashboard(db, MAY_20)).lowStock.map((i) => i.name);
      expect(names).toHaveLength(10);
      expect(names[0]).toBe("Rice 5kg");
      expect(names.slice(1)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => `Extra 0${n}`));
    });
  });
});
