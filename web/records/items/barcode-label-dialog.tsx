import { useEffect, useState } from "react";
import { formatGhs } from "@money/format";
import { Button } from "@ui/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@ui/dialog";
import { Input, Label } from "@ui/input";
import { code128Svg, labelCopies, MAX_COPIES, printLabels, svgDataUrl } from "./barcode-label";
import type { Item } from "./item-model";

/** "Barcode Label": a preview of one label and the printing of copies. */
export function BarcodeLabelDialog({
  item,
  open,
  onOpenChange,
}: {
  item: Pick<Item, "name" | "barcode" | "salePricePesewas">;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const [copies, setCopies] = useState("1");
  const [image, setImage] = useState<string | null>(null);
  const barcode = item.barcode ?? "";

  useEffect(() => {
    let current = true;
    void code128Svg(barcode).then((svg) => {
      if (current) setImage(svg ? svgDataUrl(svg) : null);
    });
    return () => {
      current = false;
    };
  }, [barcode]);

  const price = formatGhs(item.salePricePesewas);
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Barcode Label</DialogTitle>
        </DialogHeader>
        <div className="flex flex-col items-center gap-1 rounded-md border border-border bg-white p-3 text-black">
          <div className="w-full truncate text-center font-bold">{item.name}</div>
          {image && <img src={image} alt={`Barcode ${barcode}`} className="max-w-full" />}
          <div className="font-bold">{price}</div>
        </div>
        <div className="flex flex-col gap-1.5">
          <Label htmlFor="label-copies">Number of copies</Label>
          <Input
            id="label-copies"
            type="number"
            min={1}
            max={MAX_COPIES}
            value={copies}
            onChange={(e) => setCopies(e.target.value)}
          />
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button
            onClick={() =>
              printLabels({ name: item.name, price, barcodeImage: image }, labelCopies(copies))
            }
          >
            Print Labels
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
