import { formatMinorUnits } from "@money/format";
import { cn } from "@ui/cn";
import { pagedSearch, RecordPicker } from "@records/kit/record-picker";
import type { SearchPickerConfig } from "@ui/search-picker";
import { useItems } from "./item-data";
import type { Item } from "./item-model";

/** What a chosen item gives the line that picked it. */
export interface PickedItem {
  id: string;
  name: string;
  salePricePesewas: number;
  purchasePricePesewas: number | null;
  taxRate: string;
  sku: string | null;
}

export interface ItemPickerProps {
  /** The chosen item's id, "" for none. */
  value: string;
  /** The chosen item's name, for a picker that opens on an existing choice. */
  displayName?: string;
  placeholder?: string;
  disabled?: boolean;
  id?: string;
  /** The input's name, for a picker without a label of its own (a document line's). */
  label?: string;
  /** The chosen item, or null when the choice is cleared. */
  onChange: (item: PickedItem | null) => void;
}

function picked(item: Item): PickedItem {
  return {
    id: item.id,
    name: item.name,
    salePricePesewas: item.salePricePesewas,
    purchasePricePesewas: item.purchasePricePesewas ?? null,
    taxRate: item.taxRate,
    sku: item.sku ?? null,
  };
}

// Name, SKU or barcode may match: the list operation searches all three.
const ITEM_SEARCH: SearchPickerConfig<Item> = {
  useSearch: pagedSearch(useItems, {}),
  rowId: (item) => item.id,
  rowName: (item) => item.name,
  renderRow: (item) => (
    <>
      <span className="flex flex-col">
        <span>{item.name}</span>
        <span className="flex gap-2 text-xs text-muted-foreground">
          {item.sku && <span>{`SKU: ${item.sku}`}</span>}
          {item.trackInventory && (
            <span
              className={cn(
                item.currentStock <= 0 ? "text-red-600" : item.isLowStock && "text-orange-600",
              )}
            >{`Stock: ${item.currentStock}`}</span>
          )}
        </span>
      </span>
      <span className="tabular-nums">{`GHS ${formatMinorUnits(item.salePricePesewas)}`}</span>
    </>
  ),
  emptyText: "No items found",
};

/** Chooses an item by typing part of its name, SKU or barcode. Document and transfer lines use it. */
export function ItemPicker({
  value,
  displayName,
  placeholder = "Search item...",
  disabled = false,
  id,
  label,
  onChange,
}: ItemPickerProps) {
  return (
    <RecordPicker
      config={ITEM_SEARCH}
      id={id}
      value={value}
      displayName={displayName}
      placeholder={placeholder}
      disabled={disabled}
      label={label}
      onChoose={(item) => onChange(picked(item))}
      onClear={() => onChange(null)}
    />
  );
}
