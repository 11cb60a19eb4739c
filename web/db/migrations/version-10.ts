// Statements are separated by ";" and the runner splits at every ";": none may contain one.

/**
 * An item's current stock, as the service last sent it, beside the opening stock the user typed.
 * A database from before this version kept the pulled current stock in `opening_stock`: that
 * figure moves to `current_stock`, and the opening stock comes right with the item's next copy.
 * An item made on this device and not yet sent back has no current stock of its own: its stock
 * is its opening stock. The column comes from the entity contract (entity-tables.ts) and is added
 * before this statement runs.
 */
export const VERSION_10 = `
UPDATE items SET current_stock = opening_stock WHERE _sync_version > 0;
`;
