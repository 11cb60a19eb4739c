import { describe, expect, it } from "vitest";
import {
  documentActions,
  makeRecurringPath,
  resultPath,
  SERVICE_ACTIONS,
  type DocumentActionId,
} from "./document-actions";

const ids = (documentType: string, status: string, onlinePaymentsEnabled = false) =>
  documentActions({ documentType, status }, { onlinePaymentsEnabled }).map((a) => a.id);

describe("actions offered on the document view", () => {
  it.each<[string, string, DocumentActionId[]]>([
    [
      "SaleInvoice",
      "Draft",
      ["edit", "markSent", "createDeliveryChallan", "recordPayment", "void"],
    ],
    ["SaleInvoice", "Sent", ["createDeliveryChallan", "recordPayment", "creditNote", "void"]],
    [
      "SaleInvoice",
      "PartiallyPaid",
      ["createDeliveryChallan", "recordPayment", "creditNote", "void"],
    ],
    ["SaleInvoice", "Paid", ["createDeliveryChallan", "creditNote", "void"]],
    ["SaleInvoice", "Overdue", ["createDeliveryChallan", "recordPayment", "creditNote", "void"]],
    ["SaleInvoice", "Void", []],
    ["Estimate", "Draft", ["edit", "markSent", "convertToInvoice", "convertToSaleOrder", "void"]],
    ["Estimate", "Sent", ["accept", "reject", "convertToInvoice", "convertToSaleOrder", "void"]],
    ["Estimate", "Accepted", ["convertToInvoice", "convertToSaleOrder", "void"]],
    ["Estimate", "Expired", ["convertToInvoice", "convertToSaleOrder", "void"]],
    ["Estimate", "Rejected", ["void"]],
    ["Estimate", "Converted", ["void"]],
    ["SaleOrder", "Draft", ["edit", "markSent", "orderToInvoice", "createDeliveryChallan", "void"]],
    ["SaleOrder", "Converted", ["void"]],
    ["DeliveryChallan", "Sent", ["void"]],
    ["PurchaseOrder", "Sent", ["convertToPurchaseBill", "void"]],
    ["PurchaseOrder", "Void", []],
    ["PurchaseBill", "Draft", ["edit", "markSent", "recordPayment", "void"]],
    ["PurchaseBill", "Sent", ["recordPayment", "debitNote", "void"]],
    ["PurchaseBill", "Paid", ["debitNote", "void"]],
    ["CreditNote", "Sent", ["recordPayment", "void"]],
    ["DebitNote", "Draft", ["edit", "markSent", "recordPayment", "void"]],
  ])("%s in %s offers %j", (type, status, expected) => {
    expect(ids(type, status)).toEqual(expected);
  });

  it("adds the online payment buttons to sale invoices that take payments, when enabled", () => {
    expect(ids("SaleInvoice", "Sent", true)).toEqual([
      "createDeliveryChallan",
      "recordPayment",
      "momoPayment",
      "cardPayment",
      "creditNote",
      "void",
    ]);
    expect(ids("SaleInvoice", "Paid", true)).not.toContain("momoPayment");
    expect(ids("PurchaseBill", "Sent", true)).not.toContain("cardPayment");
  });

  it("offers Make Recurring on sale invoices that are not void, to those who manage them", () => {
    const recurring = (documentType: string, status: string, manageRecurring: boolean) =>
      documentActions({ documentType, status }, { onlinePaymentsEnabled: false, manageRecurring })
        .map((a) => a.id)
        .includes("makeRecurring");
    expect(recurring("SaleInvoice", "Draft", true)).toBe(true);
    expect(recurring("SaleInvoice", "Paid", true)).toBe(true);
    expect(recurring("SaleInvoice", "Void", true)).toBe(false);
    expect(recurring("Estimate", "Sent", true)).toBe(false);
    expect(recurring("SaleInvoice", "Sent", false)).toBe(false);
    expect(makeRecurringPath("inv 1")).toBe("/recurring-invoices/new?fromInvoice=inv%201");
  });

  it("labels conversions by their target and reports with the new number", () => {
    const labels = documentActions(
      { documentType: "SaleOrder", status: "Sent" },
      { onlinePaymentsEnabled: false },
    ).map((a) => a.label);
    expect(labels).toEqual(["Convert to Invoice", "Create Delivery Challan", "Void"]);
    expect(SERVICE_ACTIONS.orderToInvoice?.body).toEqual({ targetDocumentType: "SaleInvoice" });
    expect(SERVICE_ACTIONS.createDeliveryChallan?.success("Sale Order", "DC-0003")).toBe(
      "Converted to Delivery Challan DC-0003",
    );
    expect(SERVICE_ACTIONS.markSent?.success("Purchase Bill", "")).toBe(
      "Purchase Bill marked as sent",
    );
  });

  it("opens a new credit note under its own list and every other new document under invoices", () => {
    expect(resultPath("creditNote", "n1")).toBe("/credit-notes/n1");
    expect(resultPath("debitNote", "n2")).toBe("/invoices/n2");
    expect(resultPath("convertToSaleOrder", "n3")).toBe("/invoices/n3");
  });
});
