import { parseMinorUnits } from "@money/parse";
import { DOSAGE_FORMS, DRUG_SCHEDULES, STORAGE_CONDITIONS } from "./item-model";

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
  // The pharmacy card, shown for pharmacy companies; "" where nothing is chosen.
  drugSchedule: string;
  genericName: string;
  manufacturer: string;
  dosageForm: string;
  strength: string;
  requiresPrescription: boolean;
  nhiaCode: string;
  storageCondition: string;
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
  drugSchedule: "None",
  genericName: "",
  manufacturer: "",
  dosageForm: "",
  strength: "",
  requiresPrescription: false,
  nhiaCode: "",
  storageCondition: "",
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
  /** Sent only from the pharmacy card; then every pharmacy field is sent, empty ones absent. */
  pharmacy?: PharmacyDetails;
}

export interface PharmacyDetails {
  drugSchedule: string;
  genericName?: string;
  manufacturer?: string;
  dosageForm?: string;
  strength?: string;
  requiresPrescription: boolean;
  nhiaCode?: string;
  storageCondition?: string;
}

export type ItemFormErrors = Partial<Record<keyof ItemFormValues, string>>;

const WHOLE = /^\d+$/;

/** The form's rules; a request only when nothing is wrong. */
export function checkItemForm(
  values: ItemFormValues,
  editing: boolean,
  pharmacy = false,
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
  if (pharmacy) checkPharmacy(values, errors);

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
  if (pharmacy) request.pharmacy = pharmacyDetails(values);
  return { errors, request };
}

const oneOf = (choices: readonly string[], value: string) => choices.includes(value);

function checkPharmacy(values: ItemFormValues, errors: ItemFormErrors): void {
  if (!oneOf(DRUG_SCHEDULES, values.drugSchedule))
    errors.drugSchedule = "Choose a drug schedule from the list";
  if (values.dosageForm !== "" && !oneOf(DOSAGE_FORMS, values.dosageForm))
    errors.dosageForm = "Choose a dosage form from the list";
  if (values.storageCondition !== "" && !oneOf(STORAGE_CONDITIONS, values.storageCondition))
    errors.storageCondition = "Choose a storage condition from the list";
}

function pharmacyDetails(values: ItemFormValues): PharmacyDetails {
  const details: PharmacyDetails = {
    drugSchedule: values.drugSchedule,
    requiresPrescription: values.requiresPrescription,
  };
  const keys = [
    "genericName",
    "manufacturer",
    "dosageForm",
    "strength",
    "nhiaCode",
    "storageCondition",
  ] as const;
  for (const key of keys) {
    const value = values[key].trim();
    if (value !== "") details[key] = value;
  }
  return details;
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
