import { describe, expect, it } from "vitest";
import { buildLabelPage, labelCopies } from "./barcode-label";
import { checkAdjustment, checkItemForm, EMPTY_ITEM_FORM, type ItemFormValues } from "./item-form";
import {
  ean13CheckDigit,
  generateEan13,
  isLowStock,
  itemSchema,
  stockValuePesewas,
} from "./item-model";

const form = (changes: Partial<ItemFormValues>): ItemFormValues => ({
  ...EMPTY_ITEM_FORM,
  name: "Milo 400g",
  ...changes,
});

describe("item form", () => {
  it.each([
    [{ name: "  " }, "name", "Name is required"],
    [{ name: "x".repeat(201) }, "name", "Name must be at most 200 characters"],
    [{ salePrice: "" }, "salePrice", "Sale price is required"],
    [{ salePrice: "-1" }, "salePrice", "Sale price must be a number of 0 or more"],
    [{ salePrice: "abc" }, "salePrice", "Sale price must be a number of 0 or more"],
    [{ purchasePrice: "1e5" }, "purchasePrice", "Purchase price must be a number of 0 or more"],
    [{ openingStock: "2.5" }, "openingStock", "Opening stock must be a whole number of 0 or more"],
    [
      { lowStockThreshold: "-3" },
      "lowStockThreshold",
      "Threshold must be a whole number of 0 or more",
    ],
  ] as const)("refuses %o", (changes, field, message) => {
    const { errors, request } = checkItemForm(form(changes), false);
    expect(request).toBeNull();
    expect(errors[field]).toBe(message);
  });

  it("sends pesewas, whole stock figures, and leaves empty texts out", () => {
    const { request } = checkItemForm(
      form({
        salePrice: "12.345",
        purchasePrice: "",
        sku: " MIL-1 ",
        openingStock: "",
        lowStockThreshold: "5",
      }),
      false,
    );
    expect(request).toEqual({
      name: "Milo 400g",
      type: "Product",
      sku: "MIL-1",
      salePricePesewas: 1235,
      taxRate: "Standard",
      trackInventory: true,
      openingStock: 0,
      lowStockThreshold: 5,
    });
  });

  it("never sends the opening stock on edit, nor stock figures without tracking", () => {
    expect(checkItemForm(form({ openingStock: "junk" }), true).request).not.toHaveProperty(
      "openingStock",
    );
    const untracked = checkItemForm(
      form({ trackInventory: false, openingStock: "x", lowStockThreshold: "x" }),
      false,
    ).request;
    expect(untracked).toMatchObject({ trackInventory: false, openingStock: 0 });
    expect(untracked).not.toHaveProperty("lowStockThreshold");
  });
});

describe("stock adjustment", () => {
  it.each([
    ["add", "3", 5, { quantity: 3 }],
    ["remove", "5", 5, { quantity: -5 }],
    ["remove", "6", 5, { error: "Cannot remove 6 units. Current stock is 5." }],
    ["add", "0", 5, { error: "Quantity must be a positive number" }],
    ["add", "-2", 5, { error: "Quantity must be a positive number" }],
    ["add", "abc", 5, { error: "Quantity must be a positive number" }],
    ["add", "1.5", 5, { error: "Quantity must be a positive number" }],
  ] as const)("%s %s with %i in stock", (action, text, stock, expected) => {
    expect(checkAdjustment(action, text, stock)).toEqual(expected);
  });
});

describe("stock figures", () => {
  it.each([
    [true, 5, 5, true],
    [true, 5, 6, false],
    [true, null, 0, false],
    [false, 5, 0, false],
  ] as const)("tracking %s, threshold %s, stock %i: low %s", (track, threshold, stock, low) => {
    expect(isLowStock(track, threshold, stock)).toBe(low);
  });

  it("a local item's stock is its opening stock, with no movements", () => {
    const item = itemSchema.parse({
      id: "i1",
      name: "Soap",
      salePricePesewas: 300,
      trackInventory: true,
      openingStock: 10,
      lowStockThreshold: 10,
    });
    expect(item).toMatchObject({ currentStock: 10, isLowStock: true, recentStockMovements: [] });
    expect(stockValuePesewas(item)).toBe(3000);
    expect(stockValuePesewas({ ...item, purchasePricePesewas: 0 })).toBe(0);
  });
});

describe("barcodes", () => {
  it("the generator gives 13 digits that pass the EAN-13 check", () => {
    expect(ean13CheckDigit("400638133393")).toBe(1); // 4006381333931
    for (let i = 0; i < 200; i += 1) {
      const code = generateEan13();
      expect(code).toMatch(/^\d{13}$/);
      expect(ean13CheckDigit(code.slice(0, 12))).toBe(Number(code[12]));
    }
  });

  it.each([
    ["3", 3],
    ["", 1],
    ["0", 1],
    ["-4", 1],
    ["abc", 1],
    ["500", 100],
  ])("copies %j gives %i", (text, copies) => {
    expect(labelCopies(text)).toBe(copies);
  });

  it("the label page carries names as text, never as markup", () => {
    const doc = document.implementation.createHTMLDocument("");
    const name = `<script>window.pwned = 1</script><img src=x onerror="alert(1)">`;
    buildLabelPage(
      doc,
      { name, price: "GHS 12.00", barcodeImage: "data:image/svg+xml;base64,PHN2Zy8+" },
      2,
    );
    expect(doc.title).toBe("Barcode Labels");
    expect(doc.querySelectorAll("script")).toHaveLength(0);
    expect(doc.querySelectorAll("img:not(.barcode)")).toHaveLength(0);
    const names = [...doc.querySelectorAll(".name")].map((n) => n.textContent);
    expect(names).toEqual([name, name]);
    expect(
      doc.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute("content"),
    ).toContain("default-src 'none'");
  });
});
