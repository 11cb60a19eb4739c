export type SyncEntityType =
  "party" | "item" | "account" | "expense_category" | "invoice" | "expense" | "payment";

interface EntityInfo {
  table: string;
  /** Lower is pushed first. */
  priority: number;
}

export const SYNC_ENTITIES: Readonly<Record<SyncEntityType, EntityInfo>> = {
  party: { table: "parties", priority: 0 },
  item: { table: "items", priority: 0 },
  account: { table: "accounts", priority: 0 },
  expense_category: { table: "expense_categories", priority: 0 },
  invoice: { table: "invoices", priority: 1 },
  expense: { table: "expenses", priority: 1 },
  payment: { table: "payments", priority: 2 },
};

export function isSyncEntityType(type: string): type is SyncEntityType {
  return Object.hasOwn(SYNC_ENTITIES, type);
}

export function entityPriority(type: string): number {
  return isSyncEntityType(type) ? SYNC_ENTITIES[type].priority : 99;
}

/** The order in which the orphan re-queue walks the tables. */
export const ORPHAN_ORDER: readonly SyncEntityType[] = [
  "party",
  "item",
  "invoice",
  "payment",
  "account",
  "expense",
  "expense_category",
];
