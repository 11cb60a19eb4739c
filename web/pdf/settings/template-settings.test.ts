import { describe, expect, it } from "vitest";
import {
  SCREEN_DEFAULTS,
  acceptAccentInput,
  chooseTemplate,
  completeAccent,
  initialChoice,
  saveRequest,
} from "./template-settings";

describe("template settings", () => {
  it("starts from the screen defaults without saved settings, and from saved ones otherwise", () => {
    expect(initialChoice({})).toEqual({ template: "Classic", settings: SCREEN_DEFAULTS });
    const saved = initialChoice({
      invoiceTemplate: "Modern",
      invoiceSettings: { accentColor: "#DC2626", showCompanyEmail: true, footerText: null },
    });
    expect(saved.template).toBe("Modern");
    expect(saved.settings).toMatchObject({
      accentColor: "#DC2626",
      brandedAccentColor: "#059669",
      showCompanyEmail: true,
      footerText: "",
    });
  });

  it.each([
    ["A4", "Thermal", "Thermal80mm"],
    ["Thermal58mm", "Thermal", "Thermal58mm"],
    ["Thermal58mm", "Modern", "A4"],
    ["Letter", "Branded", "Letter"],
  ] as const)("paper %s, choosing %s, becomes %s", (paperSize, template, expected) => {
    const choice = { template: "Classic" as const, settings: { ...SCREEN_DEFAULTS, paperSize } };
    expect(chooseTemplate(choice, template).settings.paperSize).toBe(expected);
  });

  it.each([
    ["#4900F", "#4900FF", "#4900FF"],
    ["#4900F", "#4900FG", "#4900F"],
    ["", "12ab", "12ab"],
    ["#123456", "#1234567", "#123456"],
  ])("the accent field after %j on typing %j holds %j", (previous, typed, held) => {
    expect(acceptAccentInput(previous, typed)).toBe(held);
  });

  it("takes an accent only once six digits are there", () => {
    expect(completeAccent("#4900F")).toBeNull();
    expect(completeAccent("4900ff")).toBe("#4900ff");
  });

  it("saves the template and settings with the tax fields unchanged", () => {
    const choice = {
      template: "Branded" as const,
      settings: { ...SCREEN_DEFAULTS, footerText: `  ${"x".repeat(130)} ` },
    };
    const body = saveRequest({ isTaxInclusive: true, taxScheme: "FlatRate" }, choice);
    expect(body).toMatchObject({
      isTaxInclusive: true,
      taxScheme: "FlatRate",
      invoiceTemplate: "Branded",
    });
    expect((body["invoiceSettings"] as { footerText: string }).footerText).toHaveLength(120);
    const blank = saveRequest({}, { ...choice, settings: { ...SCREEN_DEFAULTS } });
    expect((blank["invoiceSettings"] as { footerText: unknown }).footerText).toBeNull();
  });
});
