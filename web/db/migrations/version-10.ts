// Statements are separated by ";" and the runner splits at every ";": none may contain one.

/**
 * An item's current stock, as the service last sent it, beside the opening stock the user typed.
 * A database from before this version kept the pulled current stock in `opening_stock`: that
 * figure moves to `current_stock`, and the opening stock comes right with the item's next copy.
 * An item made on this device and not yet sent back has no current stock of its own: its stock
 * is its opening stock.
 */
export const VERSION_10 = `
ALTER TABLE items ADD COLUMN current_stock INTEGER;
UPDATE items SET current_stock = opening_stock WHERE _sync_version > 0;
`;
