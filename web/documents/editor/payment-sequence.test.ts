import { describe, expect, it, vi } from "vitest";
import type { PaymentRowValues } from "@documents/editor/form-values";
import {
  createdMessage,
  plannedPayments,
  recordPayments,
  type RecordPaymentInput,
} from "@documents/editor/payment-sequence";

const row = (amount: string, method: PaymentRowValues["method"] = "Cash", reference = "") => ({
  id: crypto.randomUUID(),
  method,
  amount,
  referenceNumber: reference,
});

const home = { invoiceId: "doc1", accountId: "acc1", totalMinorUnits: 25000, rate: null };

describe("planned payments", () => {
  it.each([
    ["a lone empty row pays the full total", [row("")], [25000]],
    ["an empty row beside another is dropped", [row("100"), row("")], [10000]],
    ["rows of 0 or less, or not a number, are dropped", [row("0"), row("-5"), row("abc")], []],
    ["each typed row is paid, in order", [row("50.50"), row("20")], [5050, 2000]],
  ])("%s", (_name, rows, amounts) => {
    expect(plannedPayments(rows, home).map((p) => p.amountPesewas)).toEqual(amounts);
  });

  it("sends a reference only for methods other than cash", () => {
    const planned = plannedPayments(
      [row("10", "Cash", "ignored"), row("10", "MobileMoney", " MM-77 ")],
      home,
    );
    expect(planned.map((p) => p.referenceNumber)).toEqual([undefined, "MM-77"]);
    expect(planned[1]).toMatchObject({ paymentMethod: "MobileMoney", accountId: "acc1" });
  });

  it("keeps a foreign document's rows in its currency and converts at its rate", () => {
    const foreign = { ...home, totalMinorUnits: 10000, rate: 15.5 };
    expect(plannedPayments([row("")], foreign)).toEqual([
      expect.objectContaining({ amountPesewas: 155000, foreignAmountMinorUnits: 10000 }),
    ]);
    expect(plannedPayments([row("20"), row("")], foreign)[0]).toMatchObject({
      amountPesewas: 31000,
      foreignAmountMinorUnits: 2000,
    });
  });
});

describe("recording one after another", () => {
  const payments = plannedPayments([row("1"), row("2"), row("3")], home);

  it("tries every payment after a failure and reports each failure", async () => {
    const seen: number[] = [];
    const record = vi.fn(async (input: RecordPaymentInput) => {
      seen.push(input.amountPesewas);
      if (input.amountPesewas === 200) throw new Error("declined");
      return { id: `pay-${input.amountPesewas}` };
    });
    const failures: unknown[] = [];
    const outcome = await recordPayments(payments, record, (e) => failures.push(e));
    expect(seen).toEqual([100, 200, 300]);
    expect(outcome).toEqual({ recorded: 2, failed: 1 });
    expect(failures).toHaveLength(1);
    expect(createdMessage("Invoice", "INV-0007", outcome)).toBe("Invoice created: INV-0007");
  });

  it("waits for each payment before the next", async () => {
    let running = 0;
    const record = async () => {
      running += 1;
      expect(running).toBe(1);
      await new Promise((resolve) => setTimeout(resolve, 1));
      running -= 1;
      return { id: "x" };
    };
    expect(await recordPayments(payments, record, () => undefined)).toEqual({
      recorded: 3,
      failed: 0,
    });
  });

  it.each([
    [{ recorded: 2, failed: 0 }, "Estimate created with payment: EST-0001"],
    [{ recorded: 0, failed: 0 }, "Estimate created: EST-0001"],
    [null, "Estimate created: EST-0001"],
  ])("closes with the message for %j", (outcome, message) => {
    expect(createdMessage("Estimate", "EST-0001", outcome)).toBe(message);
  });
});
