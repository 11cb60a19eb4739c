import { z } from "zod";

export const ITEM_TYPES = ["Product", "Service"] as const;
export type ItemType = (typeof ITEM_TYPES)[number];
export const TAX_CATEGORIES = ["Standard", "ZeroRated", "Exempt"] as const;
export const DRUG_SCHEDULES = ["None", "OTC", "PrescriptionOnly", "Controlled"] as const;
export const DOSAGE_FORMS = [
  "Tablet",
  "Capsule",
  "Syrup",
  "Injection",
  "Cream",
  "Ointment",
  "Drops",
  "Inhaler",
  "Suppository",
  "Powder",
  "Suspension",
  "Other",
] as const;
export const STORAGE_CONDITIONS = [
  "RoomTemperature",
  "Refrigerated",
  "Frozen",
  "ControlledRoom",
] as const;

const movementSchema = z.object({
  id: z.string(),
  createdAt: z.string(),
  movementType: z.string(),
  quantity: z.number(),
  balanceAfter: z.number(),
  notes: z.string().nullish(),
});
export type StockMovement = z.infer<typeof movementSchema>;

const itemShape = z.object({
  id: z.string(),
  name: z.string(),
  type: z.string().default("Product"),
  description: z.string().nullish(),
  hsCode: z.string().nullish(),
  sku: z.string().nullish(),
  barcode: z.string().nullish(),
  categoryId: z.string().nullish(),
  imageUrl: z.string().nullish(),
  salePricePesewas: z.number().default(0),
  purchasePricePesewas: z.number().nullish(),
  taxRate: z.string().default("Standard"),
  trackInventory: z.boolean().default(true),
  openingStock: z.number().default(0),
  currentStock: z.number().optional(),
  lowStockThreshold: z.number().nullish(),
  isLowStock: z.boolean().optional(),
  recentStockMovements: z.array(movementSchema).optional(),
  createdAt: z.string().optional(),
  updatedAt: z.string().optional(),
  drugSchedule: z
    .string()
    .nullish()
    .transform((v) => v ?? "None"),
  genericName: z.string().nullish(),
  manufacturer: z.string().nullish(),
  dosageForm: z.string().nullish(),
  strength: z.string().nullish(),
  requiresPrescription: z.boolean().default(false),
  nhiaCode: z.string().nullish(),
  storageCondition: z.string().nullish(),
});

/**
 * An item as screens use it. A local row carries the current stock the service last sent (an item
 * not yet sent back has its opening stock), no movements, and the low-stock mark by the one rule.
 */
export const itemSchema = itemShape.transform((item) => {
  const currentStock = item.currentStock ?? item.openingStock;
  return {
    ...item,
    currentStock,
    isLowStock:
      item.isLowStock ?? isLowStock(item.trackInventory, item.lowStockThreshold, currentStock),
    recentStockMovements: item.recentStockMovements ?? [],
  };
});
export type Item = z.output<typeof itemSchema>;

/** What only the service knows of an item's stock, laid over the device's copy on its page. */
export const stockFiguresSchema = z.object({
  openingStock: z.number(),
  currentStock: z.number(),
  isLowStock: z.boolean(),
  recentStockMovements: z.array(movementSchema),
});
export type StockFigures = z.output<typeof stockFiguresSchema>;

/** Low when the item tracks stock, has a threshold, and its stock is at or below it. */
export function isLowStock(
  trackInventory: boolean,
  threshold: number | null | undefined,
  currentStock: number,
): boolean {
  return (
    trackInventory && threshold !== null && threshold !== undefined && currentStock <= threshold
  );
}

/** Current stock × purchase price, or × sale price when no purchase price is set. */
export function stockValuePesewas(
  item: Pick<Item, "currentStock" | "purchasePricePesewas" | "salePricePesewas">,
): number {
  const price =
    item.purchasePricePesewas === null || item.purchasePricePesewas === undefined
      ? item.salePricePesewas
      : item.purchasePricePesewas;
  return item.currentStock * price;
}

/** The EAN-13 check digit of 12 digits: weights 1, 3, 1, 3 … from the first digit. */
export function ean13CheckDigit(twelveDigits: string): number {
  let sum = 0;
  for (let i = 0; i < 12; i += 1) sum += Number(twelveDigits[i]) * (i % 2 === 0 ? 1 : 3);
  return (10 - (sum % 10)) % 10;
}

/** 12 random digits and their check digit: a 13-digit EAN-13 code. */
export function generateEan13(random: () => number = Math.random): string {
  let digits = "";
  for (let i = 0; i < 12; i += 1) digits += String(Math.floor(random() * 10) % 10);
  return digits + String(ean13CheckDigit(digits));
}

export function itemTypeBadgeClass(type: string): string {
  return type === "Service"
    ? "border-transparent bg-purple-100 text-purple-800 dark:bg-purple-900/40 dark:text-purple-300"
    : "border-transparent bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-300";
}
