/** "3 changes", "1 change". */
export function changesText(count: number): string {
  return `${count} change${count === 1 ? "" : "s"}`;
}

export function offlineBannerText(pending: number): string {
  return pending > 0
    ? `You're offline. ${changesText(pending)} will sync when you reconnect.`
    : "You're offline. Changes will sync when you reconnect.";
}

export type PendingAction = "sign-out" | "switch";

export function unsyncedChangesText(pending: number, action: PendingAction): string {
  const verb = pending === 1 ? "has" : "have";
  const consequence =
    action === "sign-out"
      ? " Signing out now may result in data loss."
      : " Switching businesses now may result in data loss.";
  return `You have ${changesText(pending)} that ${verb} not been synced to the server yet.${consequence}`;
}

export interface IndicatorInput {
  online: boolean;
  syncStatus: "idle" | "syncing" | "error";
  pendingChanges: number;
  refusedChanges?: number;
  /** Automatic sync stopped after too many failures. */
  stopped?: boolean;
}

export type IndicatorTone =
  "offline" | "syncing" | "stopped" | "error" | "pending" | "refused" | "synced";

export const SYNC_STOPPED_TEXT = "Automatic sync stopped after repeated failures.";

/** The first condition that holds decides what the indicator shows. */
export function indicatorState(input: IndicatorInput): { label: string; tone: IndicatorTone } {
  if (!input.online) return { label: "Offline", tone: "offline" };
  if (input.syncStatus === "syncing") return { label: "Syncing...", tone: "syncing" };
  if (input.stopped) return { label: "Sync stopped", tone: "stopped" };
  if (input.syncStatus === "error") return { label: "Sync error", tone: "error" };
  if (input.pendingChanges > 0)
    return { label: `${input.pendingChanges} pending`, tone: "pending" };
  const refused = input.refusedChanges ?? 0;
  if (refused > 0) return { label: `${refused} refused`, tone: "refused" };
  return { label: "Synced", tone: "synced" };
}

const ENTITY_WORDS: Record<string, string> = {
  party: "Party",
  item: "Item",
  account: "Account",
  expense_category: "Expense category",
  invoice: "Document",
  expense: "Expense",
  payment: "Payment",
};

const OPERATION_WORDS: Record<string, string> = {
  create: "Creation",
  update: "Change",
  delete: "Deletion",
};

/** "Party Kofi Mensah", "Document INV-0004", "Payment GHS 40.00". */
export function refusedChangeTitle(entityType: string, name: string): string {
  const word = ENTITY_WORDS[entityType] ?? "Record";
  return name ? `${word} ${name}` : word;
}

/** "Change refused: The document is void". */
export function refusedChangeReason(operation: string, reason: string): string {
  return `${OPERATION_WORDS[operation] ?? "Change"} refused: ${reason}`;
}
