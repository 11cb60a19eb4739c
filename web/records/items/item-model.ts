import { z } from "zod";
import { ENTITY_CHOICES, itemRecordSchema } from "@db/contract/entities.generated";

export const ITEM_TYPES = ENTITY_CHOICES.itemType;
export type ItemType = (typeof ITEM_TYPES)[number];
export const TAX_CATEGORIES = ENTITY_CHOICES.taxCategory;
export const DRUG_SCHEDULES = ENTITY_CHOICES.drugSchedule;
export const DOSAGE_FORMS = ENTITY_CHOICES.dosageForm;
export const STORAGE_CONDITIONS = ENTITY_CHOICES.storageCondition;

const movementSchema = z.object({
  id: z.string(),
  createdAt: z.string(),
  movementType: z.string(),
  quantity: z.number(),
  balanceAfter: z.number(),
  notes: z.string().nullish(),
});
export type StockMovement = z.infer<typeof movementSchema>;

/**
 * The entity contract's item, with what the service's answers add: the low-stock mark and the
 * latest movements. An item missing its type or price still opens, as a product at no price.
 */
const itemShape = itemRecordSchema.extend({
  type: z.string().default("Product"),
  salePricePesewas: z.number().int().default(0),
  isLowStock: z.boolean().optional(),
  recentStockMovements: z.array(movementSchema).optional(),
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
