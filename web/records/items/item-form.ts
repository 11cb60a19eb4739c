import { parseMinorUnits } from "@money/parse";

/** The item form's fields as typed. */
export interface ItemFormValues {
  name: string;
  type: string;
  description: string;
  sku: string;
  barcode: string;
  hsCode: string;
  salePrice: string;
  purchasePrice: string;
  taxRate: string;
  trackInventory: boolean;
  openingStock: string;
  lowStockThreshold: string;
}

export const EMPTY_ITEM_FORM: ItemFormValues = {
  name: "",
  type: "Product",
  description: "",
  sku: "",
  barcode: "",
  hsCode: "",
  salePrice: "0",
  purchasePrice: "",
  taxRate: "Standard",
  trackInventory: true,
  openingStock: "0",
  lowStockThreshold: "",
};

/** What a save sends: empty texts are absent, amounts in pesewas. */
export interface ItemRequest {
  name: string;
  type: string;
  description?: string;
  sku?: string;
  barcode?: string;
  hsCode?: string;
  salePricePesewas: number;
  purchasePricePesewas?: number;
  taxRate: string;
  trackInventory: boolean;
  openingStock?: number;
  lowStockThreshold?: number;
}

export type ItemFormErrors = Partial<Record<keyof ItemFormValues, string>>;

const WHOLE = /^\d+$/;

/** The form's rules; a request only when nothing is wrong. */
export function checkItemForm(
  values: ItemFormValues,
  editing: boolean,
): { errors: ItemFormErrors; request: ItemRequest | null } {
  const errors: ItemFormErrors = {};
  const name = values.name.trim();
  if (name === "") errors.name = "Name is required";
  else if (name.length > 200) errors.name = "Name must be at most 200 characters";

  const sale = values.salePrice.trim();
  const salePesewas = sale === "" ? null : parseMinorUnits(sale);
  if (sale === "") errors.salePrice = "Sale price is required";
  else if (salePesewas === null || salePesewas < 0)
    errors.salePrice = "Sale price must be a number of 0 or more";

  const purchase = values.purchasePrice.trim();
  const purchasePesewas = purchase === "" ? null : parseMinorUnits(purchase);
  if (purchase !== "" && (purchasePesewas === null || purchasePesewas < 0))
    errors.purchasePrice = "Purchase price must be a number of 0 or more";

  const opening = values.openingStock.trim();
  if (!editing && values.trackInventory && opening !== "" && !WHOLE.test(opening))
    errors.openingStock = "Opening stock must be a whole number of 0 or more";
  const threshold = values.lowStockThreshold.trim();
  if (values.trackInventory && threshold !== "" && !WHOLE.test(threshold))
    errors.lowStockThreshold = "Threshold must be a whole number of 0 or more";

  if (Object.keys(errors).length > 0) return { errors, request: null };

  const request: ItemRequest = {
    name,
    type: values.type,
    salePricePesewas: salePesewas ?? 0,
    taxRate: values.taxRate,
    trackInventory: values.trackInventory,
  };
  const text = (key: "description" | "sku" | "barcode" | "hsCode") => {
    const value = values[key].trim();
    if (value !== "") request[key] = value;
  };
  text("description");
  text("sku");
  text("barcode");
  text("hsCode");
  if (purchasePesewas !== null) request.purchasePricePesewas = purchasePesewas;
  if (!editing)
    request.openingStock = values.trackInventory && opening !== "" ? Number(opening) : 0;
  if (values.trackInventory && threshold !== "") request.lowStockThreshold = Number(threshold);
  return { errors, request };
}

/** The adjustment dialog's rule: a positive whole quantity, never more out than is in stock. */
export function checkAdjustment(
  action: "add" | "remove",
  quantityText: string,
  currentStock: number,
): { error: string } | { quantity: number } {
  const quantity = WHOLE.test(quantityText.trim()) ? Number(quantityText.trim()) : NaN;
  if (!Number.isSafeInteger(quantity) || quantity <= 0)
    return { error: "Quantity must be a positive number" };
  if (action === "remove" && quantity > currentStock)
    return { error: `Cannot remove ${quantity} units. Current stock is ${currentStock}.` };
  return { quantity: action === "remove" ? -quantity : quantity };
}
