import { formatGhs } from "@money/format";
import { methodLabel } from "./checkout-math";
import type { Receipt } from "./pos-service";

// The 80 mm printed receipt. Every text on it (the company's, the items', the methods') comes
// from the service and from other members, so the page is built from DOM text nodes only: no
// text is ever read as markup, and the page allows no script at all. The window it is printed in
// is cut off from the page that opened it, so nothing in it could reach the host bridge.

export interface ReceiptCompany {
  name?: string | null;
  address?: string | null;
  phone?: string | null;
  tin?: string | null;
}

const STYLE = `
@page { margin: 0; size: 80mm auto; }
body { width: 80mm; padding: 3mm; margin: 0; box-sizing: border-box;
  font-family: 'Courier New', monospace; font-size: 12px; color: #000; }
.c { text-align: center; } .s { font-size: 10px; } .name { font-size: 16px; font-weight: bold; }
hr { border: 0; border-top: 1px dashed #000; margin: 2mm 0; }
table { width: 100%; border-collapse: collapse; font-size: 11px; }
.r { text-align: right; } .m { text-align: center; }
.row { display: flex; justify-content: space-between; }
.total { font-size: 14px; font-weight: bold; } .b { font-weight: bold; }
`;

function el(doc: Document, tag: string, className: string, text?: string): HTMLElement {
  const node = doc.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function row(doc: Document, label: string, amount: string, className = ""): HTMLElement {
  const div = el(doc, "div", `row ${className}`.trim());
  div.append(el(doc, "span", "", label), el(doc, "span", "", amount));
  return div;
}

/** Writes the receipt page into `doc` (an empty document), replacing what it held. */
export function writeReceiptPage(doc: Document, receipt: Receipt, company: ReceiptCompany): void {
  doc.open();
  doc.write("<!DOCTYPE html><html><head></head><body></body></html>");
  doc.close();
  const csp = doc.createElement("meta");
  csp.httpEquiv = "Content-Security-Policy";
  csp.content = "default-src 'none'; style-src 'unsafe-inline'";
  const title = doc.createElement("title");
  title.textContent = "Receipt";
  const style = doc.createElement("style");
  style.textContent = STYLE;
  doc.head.append(csp, title, style);

  const body = doc.body;
  const add = (...nodes: HTMLElement[]) => body.append(...nodes);
  add(el(doc, "div", "c name", company.name || "Store"));
  if (company.address) add(el(doc, "div", "c s", company.address));
  if (company.phone) add(el(doc, "div", "c s", `Tel: ${company.phone}`));
  if (company.tin) add(el(doc, "div", "c s", `TIN: ${company.tin}`));
  add(el(doc, "hr", ""));
  add(el(doc, "div", "c s", `Invoice: ${receipt.invoiceNumber}`));
  add(el(doc, "div", "c s", new Date(receipt.createdAt).toLocaleString()));
  add(el(doc, "hr", ""));

  const table = el(doc, "table", "");
  const head = el(doc, "tr", "");
  head.append(el(doc, "th", "", "Item"), el(doc, "th", "m", "Qty"), el(doc, "th", "r", "Amt"));
  head.firstElementChild?.setAttribute("style", "text-align:left");
  table.append(head);
  for (const line of receipt.lineItems) {
    const tr = el(doc, "tr", "");
    tr.append(
      el(doc, "td", "", line.description),
      el(doc, "td", "m", String(line.quantity)),
      el(doc, "td", "r", formatGhs(line.totalPesewas)),
    );
    table.append(tr);
  }
  add(table, el(doc, "hr", ""));

  add(row(doc, "Subtotal", formatGhs(receipt.subtotalPesewas)));
  if (receipt.discountPesewas > 0) {
    add(row(doc, "Discount", `-${formatGhs(receipt.discountPesewas)}`));
  }
  const levies: [string, number][] = [
    ["VAT", receipt.vatPesewas],
    ["NHIL", receipt.nhilPesewas],
    ["GETFund", receipt.getfundPesewas],
    ["COVID Levy", receipt.covidLevyPesewas],
  ];
  for (const [label, amount] of levies) {
    if (amount > 0) add(row(doc, label, formatGhs(amount)));
  }
  add(el(doc, "hr", ""));
  add(row(doc, "TOTAL", formatGhs(receipt.totalPesewas), "total"));
  if (receipt.payments.length > 0) {
    for (const p of receipt.payments) {
      add(row(doc, methodLabel(p.method), formatGhs(p.amountPesewas)));
    }
  } else {
    add(row(doc, "Paid", formatGhs(receipt.paidPesewas)));
  }
  if (receipt.changePesewas > 0) add(row(doc, "Change", formatGhs(receipt.changePesewas), "b"));
  add(el(doc, "hr", ""));
  add(el(doc, "div", "c s", "Thank you for your business!"));
}

/** "Print": a small window of its own, cut off from this page, printed and closed. */
export function printReceipt(receipt: Receipt, company: ReceiptCompany): void {
  const popup = window.open("", "_blank", "width=320,height=600");
  if (!popup) return;
  popup.opener = null;
  writeReceiptPage(popup.document, receipt, company);
  popup.focus();
  popup.print();
  popup.close();
}
