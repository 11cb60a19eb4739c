import { useState, type FormEvent } from "react";
import { Button } from "@ui/button";
import { DateInput, todayUtc } from "@ui/date";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@ui/dialog";
import { FormField } from "@ui/form-field";
import { Input, Label } from "@ui/input";
import { Textarea } from "@ui/textarea";
import { notify } from "@ui/toaster";
import { useFulfillmentChanges } from "./fulfillment-data";
import { checkFulfillment, remainingOf, type FulfillmentLine } from "./fulfillment-form";

const blank = () => ({
  fulfillmentDate: todayUtc(),
  collectedBy: "",
  referenceNumber: "",
  notes: "",
  quantities: {} as Record<string, number>,
});

/** "Record Collection / Delivery": how many of each line left the shop this time. */
export function RecordFulfillmentDialog({
  invoiceId,
  lines,
  open,
  onOpenChange,
}: {
  invoiceId: string;
  lines: readonly FulfillmentLine[];
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const [fields, setFields] = useState(blank);
  const { record } = useFulfillmentChanges(invoiceId);
  const set = (changes: Partial<ReturnType<typeof blank>>) =>
    setFields((f) => ({ ...f, ...changes }));
  const setQuantity = (id: string, quantity: number) =>
    setFields((f) => ({ ...f, quantities: { ...f.quantities, [id]: quantity } }));
  const close = (next: boolean) => {
    if (!next) setFields(blank());
    onOpenChange(next);
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const checked = checkFulfillment(lines, fields);
    if ("error" in checked) {
      notify.error(checked.error);
      return;
    }
    record.mutate(checked.request, {
      onSuccess: () => {
        notify.success("Fulfillment recorded");
        close(false);
      },
      onError: (error) => notify.error(error.message),
    });
  };

  return (
    <Dialog open={open} onOpenChange={close}>
      <DialogContent className="max-h-[90vh] overflow-y-auto">
        <DialogHeader>
          <DialogTitle>Record Collection / Delivery</DialogTitle>
          <DialogDescription>Record how many items were collected or delivered.</DialogDescription>
        </DialogHeader>
        <form className="flex flex-col gap-4" onSubmit={submit} noValidate>
          <FormField id="fulfillment-date" label="Date">
            <DateInput
              id="fulfillment-date"
              value={fields.fulfillmentDate}
              onValueChange={(fulfillmentDate) => set({ fulfillmentDate })}
            />
          </FormField>
          <FormField id="fulfillment-collected-by" label="Collected By">
            <Input
              id="fulfillment-collected-by"
              placeholder="Name of person"
              value={fields.collectedBy}
              onChange={(e) => set({ collectedBy: e.target.value })}
            />
          </FormField>
          <FormField id="fulfillment-reference" label="Reference">
            <Input
              id="fulfillment-reference"
              placeholder="Pickup slip, delivery note #"
              value={fields.referenceNumber}
              onChange={(e) => set({ referenceNumber: e.target.value })}
            />
          </FormField>
          <div className="flex flex-col gap-2">
            <Label>Items</Label>
            {lines.map((line) => {
              const remaining = remainingOf(line);
              const id = line.invoiceLineItemId;
              return (
                <div key={id} className="flex flex-wrap items-center gap-2 text-sm">
                  <span className="min-w-40 flex-1">{line.description}</span>
                  {remaining === 0 ? (
                    <span className="text-muted-foreground">Fulfilled</span>
                  ) : (
                    <>
                      <span className="text-muted-foreground">
                        {line.quantityFulfilled}/{line.quantityOrdered} fulfilled
                      </span>
                      <Input
                        aria-label={`Quantity of ${line.description}`}
                        className="w-20"
                        type="number"
                        min={0}
                        max={remaining}
                        step={1}
                        value={fields.quantities[id] ?? 0}
                        onChange={(e) =>
                          setQuantity(id, Math.max(0, Math.trunc(Number(e.target.value) || 0)))
                        }
                      />
                      <span className="text-muted-foreground">of {remaining} remaining</span>
                      <Button
                        type="button"
                        variant="outline"
                        size="sm"
                        onClick={() => setQuantity(id, remaining)}
                      >
                        All
                      </Button>
                    </>
                  )}
                </div>
              );
            })}
          </div>
          <FormField id="fulfillment-notes" label="Notes">
            <Textarea
              id="fulfillment-notes"
              placeholder="Optional notes"
              value={fields.notes}
              onChange={(e) => set({ notes: e.target.value })}
            />
          </FormField>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => close(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={record.isPending}>
              {record.isPending ? "Recording..." : "Record Fulfillment"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
