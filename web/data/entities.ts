import { ENTITIES, type SyncedEntityType } from "@db/contract/entities.generated";

/** The entities that sync on their own, as the entity contract has them. */
export type SyncEntityType = SyncedEntityType;

interface EntityInfo {
  table: string;
  /** Lower is pushed first. */
  priority: number;
}

const table = (type: SyncEntityType) => ENTITIES[type].table;

export const SYNC_ENTITIES: Readonly<Record<SyncEntityType, EntityInfo>> = {
  party: { table: table("party"), priority: 0 },
  item: { table: table("item"), priority: 0 },
  account: { table: table("account"), priority: 0 },
  expense_category: { table: table("expense_category"), priority: 0 },
  invoice: { table: table("invoice"), priority: 1 },
  expense: { table: table("expense"), priority: 1 },
  payment: { table: table("payment"), priority: 2 },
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
