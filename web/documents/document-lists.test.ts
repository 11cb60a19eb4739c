import { describe, expect, it } from "vitest";
import { columnHeader, DOCUMENT_LISTS, initialStatusFilter, listFilters } from "./document-lists";

const byPath = (path: string) => {
  const config = DOCUMENT_LISTS.find((c) => c.path === path);
  if (!config) throw new Error(path);
  return config;
};

describe("document list screens", () => {
  it.each([
    ["/invoices", "Number Party Date Due Date Total Balance Status"],
    ["/estimates", "Number Party Date Valid Until Total Balance Status"],
    ["/credit-notes", "Number Party Date Due Date Total Balance Status"],
    ["/purchases", "Number Vendor Date Due Date Total Balance Status"],
    ["/sale-orders", "Number Customer Date Due Date Total Status"],
    ["/purchase-orders", "Number Vendor Date Due Date Total Status"],
    ["/delivery-challans", "Number Customer Date Total Status"],
  ])("%s shows the columns %s", (path, headers) => {
    const config = byPath(path);
    expect(config.columns.map((c) => columnHeader(config, c)).join(" ")).toBe(headers);
  });

  it("reads the list's own type, newest page first, with status and search only when given", () => {
    const invoices = byPath("/invoices");
    expect(listFilters(invoices, 1, "all", "")).toEqual({
      page: 1,
      pageSize: 20,
      documentType: "SaleInvoice",
    });
    expect(listFilters(invoices, 2, "Paid", "ama")).toEqual({
      page: 2,
      pageSize: 20,
      documentType: "SaleInvoice",
      status: "Paid",
      search: "ama",
    });
    // Credit notes have no status filter, so a stale choice is never sent.
    expect(listFilters(byPath("/credit-notes"), 1, "Paid", "")).not.toHaveProperty("status");
  });

  it("gives every list except credit notes a new button and a status filter", () => {
    const without = DOCUMENT_LISTS.filter((c) => !c.create || !c.statusFilter).map((c) => c.path);
    expect(without).toEqual(["/credit-notes"]);
  });

  it.each([
    ["/invoices", "Overdue", "Overdue"],
    ["/invoices", "PartiallyPaid", "PartiallyPaid"],
    ["/invoices", null, "all"],
    ["/invoices", "Bogus", "all"],
    ["/credit-notes", "Overdue", "all"],
  ])("%s?status=%s opens filtered by %s", (path, named, expected) => {
    expect(initialStatusFilter(byPath(path), named)).toBe(expected);
  });
});
