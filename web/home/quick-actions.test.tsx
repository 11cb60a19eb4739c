import { render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { describe, expect, it } from "vitest";
import type { PermissionKey } from "@team/permission-keys";
import { PermissionsProvider } from "@team/permissions-context";
import { overdueText } from "./dashboard-page";
import { QuickActions } from "./quick-actions";

function shownActions(keys: readonly PermissionKey[]) {
  render(
    <MemoryRouter>
      <PermissionsProvider permissions={new Set(keys)}>
        <QuickActions />
      </PermissionsProvider>
    </MemoryRouter>,
  );
  return screen
    .queryAllByRole("link")
    .map((link) => [link.textContent, link.getAttribute("href")] as const);
}

const NEW_INVOICE = ["New Invoice", "/invoices/new?type=SaleInvoice"] as const;
const NEW_PURCHASE = ["New Purchase", "/invoices/new?type=PurchaseBill"] as const;
const RECORD_PAYMENT = ["Record Payment", "/invoices?status=PartiallyPaid"] as const;
const ADD_PARTY = ["Add Party", "/parties/new"] as const;
const POS = ["POS", "/pos"] as const;

describe("the dashboard's quick actions", () => {
  it.each<[string, PermissionKey[], (readonly [string, string])[]]>([
    [
      "every right",
      ["CreateInvoice", "RecordPayment", "CreateParty", "UsePOS"],
      [NEW_INVOICE, NEW_PURCHASE, RECORD_PAYMENT, ADD_PARTY, POS],
    ],
    ["documents only", ["CreateInvoice", "ViewInvoices"], [NEW_INVOICE, NEW_PURCHASE]],
    ["payments only", ["RecordPayment"], [RECORD_PAYMENT]],
    ["a counter clerk", ["UsePOS", "CreateParty"], [ADD_PARTY, POS]],
    ["rights that open none", ["ViewInvoices", "ViewReports", "EditInvoice"], []],
    ["no rights", [], []],
  ])("with %s", (_, keys, expected) => {
    expect(shownActions(keys)).toEqual(expected);
  });

  it("leaves the whole row out when no action is allowed", () => {
    shownActions([]);
    expect(screen.queryByRole("navigation", { name: "Quick actions" })).toBeNull();
  });
});

describe("the overdue banner's text", () => {
  it.each([
    [1, "1 overdue invoice needs attention"],
    [2, "2 overdue invoices need attention"],
    [21, "21 overdue invoices need attention"],
  ])("for %i", (count, text) => {
    expect(overdueText(count)).toBe(text);
  });
});
