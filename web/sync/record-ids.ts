/**
 * The records a service request names: every non-empty text under a key `id` or ending in `Id`
 * (`partyId`, `accountId`, a line's `itemId`), at any depth of the body. Their pending changes
 * go to the service before the request (`SyncEngine.pushRecords`).
 */
export function namedRecordIds(body: unknown): string[] {
  const ids = new Set<string>();
  const visit = (value: unknown): void => {
    if (Array.isArray(value)) {
      for (const element of value) visit(element);
    } else if (typeof value === "object" && value !== null) {
      for (const [key, inner] of Object.entries(value)) {
        if (typeof inner === "string" && inner !== "" && (key === "id" || key.endsWith("Id")))
          ids.add(inner);
        else visit(inner);
      }
    }
  };
  visit(body);
  return [...ids];
}
