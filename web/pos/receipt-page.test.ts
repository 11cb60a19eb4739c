import { describe, expect, it } from "vitest";
import type { Receipt } from "./pos-service";
import { writeReceiptPage } from "./receipt-page";

const receipt: Receipt = {
  invoiceNumber: "INV-0001",
  createdAt: "2026-12-18T09:00:00.000Z",
  lineItems: [{ description: "Milo 400g", quantity: 2, totalPesewas: 20000 }],
  subtotalPesewas: 20000,
  discountPesewas: 1000,
  vatPesewas: 3000,
  nhilPesewas: 500,
  getfundPesewas: 500,
  covidLevyPesewas: 0,
  totalPesewas: 23000,
  payments: [
    { method: "MobileMoney", amountPesewas: 20000 },
    { method: "Cash", amountPesewas: 5000 },
  ],
  paidPesewas: 25000,
  changePesewas: 2000,
};

function page(r: Receipt, company = {}): Document {
  const doc = document.implementation.createHTMLDocument("");
  writeReceiptPage(doc, r, company);
  return doc;
}

const lines = (doc: Document) =>
  Array.from(doc.body.children).map((n) => (n.textContent ?? "").trim());

describe("the printed receipt", () => {
  it("lays out the sale: company, number, lines, figures above 0, payments, change", () => {
    const doc = page(receipt, { name: "Kofi Traders", phone: "0241234567", tin: "C0001234567" });
    expect(doc.title).toBe("Receipt");
    expect(lines(doc)).toEqual([
      "Kofi Traders",
      "Tel: 0241234567",
      "TIN: C0001234567",
      "",
      "Invoice: INV-0001",
      new Date(receipt.createdAt).toLocaleString(),
      "",
      "ItemQtyAmtMilo 400g2GHS 200.00",
      "",
      "SubtotalGHS 200.00",
      "Discount-GHS 10.00",
      "VATGHS 30.00",
      "NHILGHS 5.00",
      "GETFundGHS 5.00",
      "",
      "TOTALGHS 230.00",
      "Mobile MoneyGHS 200.00",
      "CashGHS 50.00",
      "ChangeGHS 20.00",
      "",
      "Thank you for your business!",
    ]);
  });

  it("names the store 'Store' when unknown and shows 'Paid' when no payments are listed", () => {
    const doc = page({ ...receipt, payments: [], changePesewas: 0 });
    const text = lines(doc);
    expect(text[0]).toBe("Store");
    expect(text).toContain("PaidGHS 250.00");
    expect(text.some((t) => t.startsWith("Change"))).toBe(false);
  });

  it.each([
    [
      "an item",
      {
        lineItems: [{ description: "<img src=x onerror=alert(1)>", quantity: 1, totalPesewas: 1 }],
      },
      {},
    ],
    ["the company", {}, { name: "<script>alert(1)</script>", address: '"><svg onload=alert(1)>' }],
    ["a method", { payments: [{ method: "<b onclick=x>", amountPesewas: 1 }] }, {}],
  ])("keeps markup in %s as text and allows no script", (_, change, company) => {
    const doc = page({ ...receipt, ...change }, company);
    expect(doc.querySelectorAll("img, script, svg, b").length).toBe(0);
    expect(doc.body.textContent).toContain("<");
    const csp = doc.head.querySelector('meta[http-equiv="Content-Security-Policy"]');
    expect(csp?.getAttribute("content")).toBe("default-src 'none'; style-src 'unsafe-inline'");
  });
});
