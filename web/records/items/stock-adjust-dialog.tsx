import { useState, type FormEvent } from "react";
import { Button } from "@ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@ui/dialog";
import { FieldError, Input, Label } from "@ui/input";
import { Select } from "@ui/select";
import { Textarea } from "@ui/textarea";
import { notify } from "@ui/toaster";
import { useAdjustStock } from "./item-data";
import { checkAdjustment } from "./item-form";

type Action = "add" | "remove";
const ACTIONS = [
  { value: "add" as const, label: "Add Stock" },
  { value: "remove" as const, label: "Remove Stock" },
];

/** "Adjust Stock": adds or removes units of an item on the service. */
export function StockAdjustDialog({
  item,
  open,
  onOpenChange,
}: {
  item: { id: string; name: string; currentStock: number };
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const [action, setAction] = useState<Action>("add");
  const [quantity, setQuantity] = useState("");
  const [notes, setNotes] = useState("");
  const [error, setError] = useState<string>();
  const adjust = useAdjustStock();

  const clear = () => {
    setAction("add");
    setQuantity("");
    setNotes("");
    setError(undefined);
  };
  const typed = /^\d+$/.test(quantity.trim()) ? Number(quantity.trim()) : 0;
  const preview = typed > 0 ? item.currentStock + (action === "add" ? typed : -typed) : null;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const checked = checkAdjustment(action, quantity, item.currentStock);
    if ("error" in checked) {
      setError(checked.error);
      return;
    }
    setError(undefined);
    const trimmed = notes.trim();
    adjust.mutate(
      { id: item.id, quantity: checked.quantity, ...(trimmed ? { notes: trimmed } : {}) },
      {
        onSuccess: () => {
          notify.success(
            action === "add" ? "Stock added successfully" : "Stock removed successfully",
          );
          clear();
          onOpenChange(false);
        },
        onError: (failure) => setError(failure.message),
      },
    );
  };

  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        if (!next) clear();
        onOpenChange(next);
      }}
    >
      <DialogContent>
        <form onSubmit={submit} noValidate className="flex flex-col gap-4">
          <DialogHeader>
            <DialogTitle>Adjust Stock</DialogTitle>
            <DialogDescription>
              {`Adjust stock for ${item.name}. Current stock: ${item.currentStock}`}
            </DialogDescription>
          </DialogHeader>
          <div className="flex flex-col gap-1.5">
            <Label htmlFor="adjust-action">Action</Label>
            <Select id="adjust-action" value={action} options={ACTIONS} onValueChange={setAction} />
          </div>
          <div className="flex flex-col gap-1.5">
            <Label htmlFor="adjust-quantity">Quantity</Label>
            <Input
              id="adjust-quantity"
              type="number"
              min={1}
              required
              placeholder="Enter quantity"
              value={quantity}
              onChange={(e) => setQuantity(e.target.value)}
            />
            {preview !== null && (
              <p className="text-sm text-muted-foreground">{`New stock will be: ${preview}`}</p>
            )}
          </div>
          <div className="flex flex-col gap-1.5">
            <Label htmlFor="adjust-notes">Notes</Label>
            <Textarea
              id="adjust-notes"
              rows={2}
              placeholder="Reason for adjustment..."
              value={notes}
              onChange={(e) => setNotes(e.target.value)}
            />
          </div>
          <FieldError>{error}</FieldError>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={adjust.isPending}>
              {adjust.isPending ? "Adjusting..." : "Adjust Stock"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
