import { XIcon } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { formatMinorUnits } from "@money/format";
import { cn } from "@ui/cn";
import { Input } from "@ui/input";
import { useItems } from "./item-data";
import type { Item } from "./item-model";

export const ITEM_PICKER_DEBOUNCE_MS = 300;
export const ITEM_PICKER_PAGE_SIZE = 10;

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
  /** The chosen item, or null when the choice is cleared. */
  onChange: (item: PickedItem | null) => void;
}

function useDebounced(value: string, ms: number): string {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(value), ms);
    return () => clearTimeout(timer);
  }, [value, ms]);
  return settled;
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

/** Chooses an item by typing part of its name, SKU or barcode. Document lines use it. */
export function ItemPicker({
  value,
  displayName,
  placeholder = "Search item...",
  disabled = false,
  id,
  onChange,
}: ItemPickerProps) {
  const [text, setText] = useState("");
  const [chosen, setChosen] = useState({ id: "", name: "" });
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const selectedName = value === "" ? "" : chosen.id === value ? chosen.name : (displayName ?? "");
  const selected = selectedName !== "";
  const search = useDebounced(text.trim(), ITEM_PICKER_DEBOUNCE_MS);
  const searching = open && !selected && search !== "";
  const results = useItems({ search, pageSize: ITEM_PICKER_PAGE_SIZE, page: 1 }, searching);

  useEffect(() => {
    const close = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, []);

  const choose = (item: Item) => {
    setChosen({ id: item.id, name: item.name });
    setText("");
    setOpen(false);
    onChange(picked(item));
  };

  const typed = (next: string) => {
    if (selected) {
      setChosen({ id: "", name: "" });
      onChange(null);
    }
    setText(next);
    setOpen(next.trim() !== "");
  };

  const loading = search !== text.trim() || (searching && results.isLoading);
  const rows = results.data?.rows ?? [];

  return (
    <div ref={root} className="relative">
      <Input
        id={id}
        role="combobox"
        aria-expanded={open && !selected}
        autoComplete="off"
        placeholder={placeholder}
        disabled={disabled}
        value={selected ? selectedName : text}
        onChange={(e) => typed(e.target.value)}
        onFocus={() => setOpen(!selected && text.trim() !== "")}
        className={selected ? "pr-8" : undefined}
      />
      {selected && !disabled && (
        <button
          type="button"
          aria-label="Clear selection"
          className="absolute right-2 top-1/2 -translate-y-1/2 rounded-sm text-muted-foreground hover:text-foreground"
          onClick={() => {
            setChosen({ id: "", name: "" });
            setText("");
            onChange(null);
          }}
        >
          <XIcon className="size-4" />
        </button>
      )}
      {open && !selected && text.trim() !== "" && (
        <ul
          role="listbox"
          className="absolute z-40 mt-1 max-h-72 w-full overflow-auto rounded-md border border-border bg-background p-1 text-sm shadow-md"
        >
          {loading ? (
            <li className="px-2 py-1.5 text-muted-foreground">Searching...</li>
          ) : rows.length === 0 ? (
            <li className="px-2 py-1.5 text-muted-foreground">No items found</li>
          ) : (
            rows.map((item) => (
              <li
                key={item.id}
                role="option"
                aria-selected={false}
                className="flex cursor-pointer items-center justify-between gap-2 rounded-sm px-2 py-1.5 hover:bg-muted"
                // Chosen on mouse-down, before the input loses its focus.
                onMouseDown={(event) => {
                  event.preventDefault();
                  choose(item);
                }}
              >
                <span className="flex flex-col">
                  <span>{item.name}</span>
                  <span className="flex gap-2 text-xs text-muted-foreground">
                    {item.sku && <span>{`SKU: ${item.sku}`}</span>}
                    {item.trackInventory && (
                      <span
                        className={cn(
                          item.currentStock <= 0
                            ? "text-red-600"
                            : item.isLowStock && "text-orange-600",
                        )}
                      >{`Stock: ${item.currentStock}`}</span>
                    )}
                  </span>
                </span>
                <span className="tabular-nums">{`GHS ${formatMinorUnits(item.salePricePesewas)}`}</span>
              </li>
            ))
          )}
        </ul>
      )}
    </div>
  );
}
