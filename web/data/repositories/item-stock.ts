/**
 * An item's stock on the device, as SQL over the `items` table: the service's last figure, or for
 * an item never sent back by the service its opening stock.
 */
export const ITEM_STOCK = "COALESCE(current_stock, opening_stock)";
