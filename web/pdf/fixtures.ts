import type { PdfCompany, PdfDocument, PdfDocumentLine, PdfImage } from "./render-model";

/** A 60 × 30 PNG used as logo and signature in rendering tests. */
export const LOGO_PNG: PdfImage = {
  dataUrl:
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAADwAAAAeCAMAAABHRo19AAAABGdBTUEAALGPC/xhBQAAACBjSFJNAAB6JgAAgIQAAPoAAACA6AAAdTAAAOpgAAA6mAAAF3CculE8AAAAXVBMVEVJAP9GBflECvRBD+8/FOo9GeU6H984JNo2KdUzLtAxM8svOMYsPsAqQ7soSLYlTbEjUqwhV6ceXaEcYpwaZ5cXbJIVcY0TdogQfIIOgX0MhngJi3MHkG4Flmn///8PSGYGAAAAAWJLR0QecgogKwAAAAd0SU1FB+oMDxICMO3VSiMAAABNSURBVDjLpcGFAYAwAMCw4gyX4fD/mxzRBIxEIBXIBHKBQqAUqARqgSDQCLQCnUAvMAiMApPALLAIrAJRYBPYBQ6BU+ASuAUegVfgE373+mX1sIOjTgAAACV0RVh0ZGF0ZTpjcmVhdGUAMjAyNi0xMi0xNVQxODowMjo0OCswMDowMOYdtSsAAAAldEVYdGRhdGU6bW9kaWZ5ADIwMjYtMTItMTVUMTg6MDI6NDgrMDA6MDCXQA2XAAAAAElFTkSuQmCC",
  width: 60,
  height: 30,
};

export const COMPANY: PdfCompany = {
  id: "company-a",
  name: "Adom Traders Ltd",
  address: "12 Ring Road",
  city: "Accra",
  region: "Greater Accra",
  phone: "+233201234567",
  email: "sales@adom.example",
  tin: "C0012345678",
  website: "adom.example",
  invoiceTemplate: "Classic",
  invoiceSettings: { showSignature: true, footerText: "Thank you for your business!" },
};

const line = (n: number, quantity = 2, unit = 1_250): PdfDocumentLine => {
  const net = quantity * unit;
  const vat = Math.round(net * 0.15);
  const nhil = Math.round(net * 0.025);
  const getfund = Math.round(net * 0.025);
  return {
    description: `Item ${n} bag of rice`,
    quantity,
    quantityFulfilled: 0,
    unitPricePesewas: unit,
    vatPesewas: vat,
    nhilPesewas: nhil,
    getfundPesewas: getfund,
    covidLevyPesewas: 0,
    totalPesewas: net + vat + nhil + getfund,
  };
};

/** A sale invoice of `count` lines whose totals add up. */
export function invoiceWithLines(count: number, number = "INV-0042"): PdfDocument {
  const lines = Array.from({ length: count }, (_, i) => line(i + 1, (i % 5) + 1, 1_250 + i));
  const sum = (key: keyof PdfDocumentLine) => lines.reduce((t, l) => t + Number(l[key] ?? 0), 0);
  const subtotal = lines.reduce((t, l) => t + Number(l.quantity) * Number(l.unitPricePesewas), 0);
  const total = sum("totalPesewas") - 500;
  return {
    id: "doc-1",
    documentType: "SaleInvoice",
    invoiceNumber: number,
    invoiceDate: "2026-03-01",
    dueDate: "2026-03-31",
    status: "PartiallyPaid",
    partyName: "Kofi Mensah Stores",
    partyPhone: "0244000000",
    partyEmail: "kofi@example.com",
    subtotalPesewas: subtotal,
    discountPesewas: 500,
    vatPesewas: sum("vatPesewas"),
    nhilPesewas: sum("nhilPesewas"),
    getfundPesewas: sum("getfundPesewas"),
    covidLevyPesewas: 0,
    vatRateUsed: 15,
    nhilRateUsed: 2.5,
    getfundRateUsed: 2.5,
    covidLevyRateUsed: 1,
    totalPesewas: total,
    paidPesewas: 1_000,
    balancePesewas: total - 1_000,
    requiresFulfillment: false,
    notes:
      "<p>Goods once sold are <strong>not</strong> returnable.</p><ul><li>Deliver before noon</li><li>Call ahead</li></ul>",
    termsAndConditions: "Payment within 30 days.\nCheques to Adom Traders Ltd.",
    lineItems: lines,
  };
}

/**
 * One standard-rated unit of USD 10.01 at 15.5, of which USD 10.01 is paid: GHS 187.74 with the
 * levies, USD 12.11 in dollars, USD 2.10 still owed.
 */
export function dollarInvoice(): PdfDocument {
  return {
    ...invoiceWithLines(0, "INV-0043"),
    subtotalPesewas: 15_516,
    discountPesewas: 0,
    vatPesewas: 2_327,
    nhilPesewas: 388,
    getfundPesewas: 388,
    covidLevyPesewas: 155,
    totalPesewas: 18_774,
    paidPesewas: 15_516,
    balancePesewas: 3_258,
    currencyCode: "USD",
    exchangeRate: 15.5,
    foreignTotalMinorUnits: 1_211,
    foreignPaidMinorUnits: 1_001,
    foreignBalanceMinorUnits: 210,
    lineItems: [
      {
        description: "Laptop bag",
        quantity: 1,
        unitPricePesewas: 15_516,
        vatPesewas: 2_327,
        nhilPesewas: 388,
        getfundPesewas: 388,
        covidLevyPesewas: 155,
        totalPesewas: 18_774,
      },
    ],
  };
}
