// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  COMMUNICATION_NAVIGATION,
  isEntryActive,
  MAIN_NAVIGATION,
  visibleEntries,
  visibleNavigation,
  type NavItem,
} from "@app/frame/navigation";
import { BUILT_IN_ROLE_SETS, type BuiltInRole } from "@team/permission-keys";

function titles(role: BuiltInRole, businessType = "Retail"): string[] {
  const context = { permissions: new Set(BUILT_IN_ROLE_SETS[role]), businessType };
  return visibleNavigation(MAIN_NAVIGATION, context).map((item: NavItem) =>
    item.kind === "group"
      ? `${item.title}(${item.entries.map((e) => e.title).join(",")})`
      : item.title,
  );
}

describe("sidebar navigation", () => {
  it("shows a custom member without a list only the default entries", () => {
    expect(titles("Custom")).toEqual([
      "Dashboard",
      "Sales(Invoices,Estimates,Sale Orders,Delivery Challans,Credit Notes)",
      "Purchases(Purchase Bills,Purchase Orders)",
      "Parties",
      "Payments",
      "Inventory(Items)",
      "Accounting(Fixed Assets,Loans,Cheques,Trial Balance)",
      "Accounts",
    ]);
  });

  it("hides the Pharmacy group outside pharmacies, whatever the rights", () => {
    expect(titles("Owner").some((t) => t.startsWith("Pharmacy"))).toBe(false);
    expect(titles("Owner", "Pharmacy").some((t) => t.startsWith("Pharmacy("))).toBe(true);
  });

  it("hides a group's entries without its own permission even when they need none", () => {
    const context = { permissions: new Set(BUILT_IN_ROLE_SETS.Custom), businessType: "Retail" };
    const withoutInvoices = new Set([...context.permissions].filter((p) => p !== "ViewInvoices"));
    const shown = visibleNavigation(MAIN_NAVIGATION, { ...context, permissions: withoutInvoices });
    expect(shown.map((i) => i.title)).not.toContain("Sales");
    expect(shown.map((i) => i.title)).not.toContain("Purchases");
  });

  it("drops the communication group for a salesperson", () => {
    const context = { permissions: new Set(BUILT_IN_ROLE_SETS.Salesperson), businessType: "" };
    expect(visibleEntries(COMMUNICATION_NAVIGATION, context)).toEqual([]);
  });

  it.each([
    ["/", "/", true],
    ["/", "/invoices", false],
    ["/invoices", "/invoices/new", true],
    ["/invoices", "/invoices", true],
    ["/invoices", "/invoices-archive", false],
    ["/settings", "/settings/tax-rates", true],
  ])("entry %s is active on %s: %s", (url, path, active) => {
    expect(isEntryActive(url, path)).toBe(active);
  });
});
