import { PlusIcon, Trash2Icon } from "lucide-react";
import { memo, useEffect, useRef } from "react";
import type { TaxCategory } from "@money/levies";
import { ItemPicker, type PickedItem } from "@records/items/item-picker";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { FieldError, Input } from "@ui/input";
import { Select } from "@ui/select";
import { quantityError } from "@documents/editor/document-draft";
import { TAX_CATEGORIES, type LineValues } from "@documents/editor/form-values";

export interface LineActions {
  change: (key: string, changes: Partial<LineValues>) => void;
  pick: (key: string, item: PickedItem | null) => void;
  remove: (key: string) => void;
}

interface LineItemsCardProps {
  lines: readonly LineValues[];
  currencyCode: string;
  actions: LineActions;
  onAdd: () => void;
}

const GRID = "grid grid-cols-[minmax(12rem,1fr)_6rem_8rem_9rem_2.25rem] items-start gap-2";

export function LineItemsCard({ lines, currencyCode, actions, onAdd }: LineItemsCardProps) {
  const onlyOne = lines.length === 1;
  // A line added here takes the focus in its item picker, so the next line is typed at once.
  const added = useRef(false);
  const lastKey = lines.at(-1)?.key;
  useEffect(() => {
    if (!added.current) return;
    added.current = false;
    document.getElementById(`line-${String(lastKey)}-item`)?.focus();
  }, [lastKey]);
  return (
    <Card>
      <CardHeader>
        <CardTitle>Line Items</CardTitle>
      </CardHeader>
      <CardContent className="overflow-x-auto">
        <div className="flex min-w-[40rem] flex-col gap-2">
          <div className={`${GRID} text-sm font-medium text-muted-foreground`} role="presentation">
            <span>Item</span>
            <span>Qty</span>
            <span>Price ({currencyCode})</span>
            <span>Tax</span>
            <span />
          </div>
          {lines.map((line, index) => (
            <LineRow
              key={line.key}
              line={line}
              position={index + 1}
              removable={!onlyOne}
              actions={actions}
            />
          ))}
          {/* Below the lines, so that Tab from the last line comes to it. */}
          <div>
            <Button
              type="button"
              variant="outline"
              size="sm"
              onClick={() => {
                added.current = true;
                onAdd();
              }}
            >
              <PlusIcon /> Add Item
            </Button>
          </div>
        </div>
      </CardContent>
    </Card>
  );
}

interface LineRowProps {
  line: LineValues;
  position: number;
  removable: boolean;
  actions: LineActions;
}

// Rows are memoised: a keystroke in one row of a long document re-renders that row only.
const LineRow = memo(function LineRow({ line, position, removable, actions }: LineRowProps) {
  const { key } = line;
  const refused = quantityError(line.quantity);
  return (
    <div className={GRID} data-testid="line-row">
      <ItemPicker
        id={`line-${key}-item`}
        label={`Item, line ${position}`}
        value={line.itemId}
        displayName={line.description}
        onChange={(item) => actions.pick(key, item)}
      />
      <Input
        type="number"
        step="any"
        min="0"
        placeholder="1"
        aria-label={`Quantity, line ${position}`}
        aria-invalid={refused !== undefined}
        value={line.quantity}
        onChange={(e) => actions.change(key, { quantity: e.target.value })}
      />
      <Input
        type="number"
        step="0.01"
        min="0"
        placeholder="0.00"
        className="text-right tabular-nums"
        aria-label={`Price, line ${position}`}
        value={line.unitPrice}
        onChange={(e) => actions.change(key, { unitPrice: e.target.value })}
      />
      <Select<TaxCategory>
        aria-label={`Tax, line ${position}`}
        value={line.taxRate}
        options={TAX_CATEGORIES}
        onValueChange={(taxRate) => actions.change(key, { taxRate })}
      />
      <Button
        type="button"
        variant="ghost"
        size="icon"
        aria-label={`Remove line ${position}`}
        disabled={!removable}
        onClick={() => actions.remove(key)}
      >
        <Trash2Icon />
      </Button>
      {refused && (
        <div className="col-span-full">
          <FieldError>{refused}</FieldError>
        </div>
      )}
    </div>
  );
});
