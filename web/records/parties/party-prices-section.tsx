import { PlusIcon, Trash2Icon } from "lucide-react";
import { useState, type FormEvent } from "react";
import { parseMinorUnits } from "@money/parse";
import { formatGhs } from "@money/format";
import { useHasPermission } from "@team/permissions-context";
import { Button } from "@ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@ui/card";
import { DataTable, type Column } from "@ui/data-table";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@ui/dialog";
import { Input, Label } from "@ui/input";
import { notify } from "@ui/toaster";
import type { PartyItemPrice } from "./party-model";
import { PartyPicker } from "./party-picker";
import { usePartyItemPrices, useRemovePartyPrice, useSetPartyPrice } from "./party-service";

/**
 * "Party-Specific Prices" of one item, for the item's detail page; shown only to users who may
 * manage party pricing.
 */
export function PartyPricesSection({ itemId, itemName }: { itemId: string; itemName: string }) {
  const allowed = useHasPermission("ManagePartyPricing");
  if (!allowed) return null;
  return <PricesCard itemId={itemId} itemName={itemName} />;
}

function PricesCard({ itemId, itemName }: { itemId: string; itemName: string }) {
  const prices = usePartyItemPrices({ itemId, page: 1 });
  const remove = useRemovePartyPrice();
  const [adding, setAdding] = useState(false);

  const columns: Column<PartyItemPrice>[] = [
    { key: "party", header: "Party", cell: (p) => p.partyName },
    {
      key: "price",
      header: "Price",
      align: "right",
      cell: (p) => <span className="tabular-nums">{formatGhs(p.pricePesewas)}</span>,
    },
    {
      key: "actions",
      header: "",
      align: "right",
      cell: (p) => (
        <Button
          variant="ghost"
          size="icon"
          aria-label={`Remove the price for ${p.partyName}`}
          onClick={() =>
            remove.mutate(p.id, {
              onSuccess: () => notify.success("Party price removed"),
              onError: (error) => notify.error(error.message),
            })
          }
        >
          <Trash2Icon />
        </Button>
      ),
    },
  ];

  return (
    <Card>
      <CardHeader className="flex-row items-start justify-between gap-2">
        <div className="flex flex-col gap-1.5">
          <CardTitle>Party-Specific Prices</CardTitle>
          <CardDescription>{`Set custom prices for specific parties for "${itemName}".`}</CardDescription>
        </div>
        <Button onClick={() => setAdding(true)}>
          <PlusIcon />
          Add Price
        </Button>
      </CardHeader>
      <CardContent className="p-0">
        <DataTable
          columns={columns}
          rows={prices.data?.rows}
          rowKey={(p) => p.id}
          isLoading={prices.isPending}
          error={prices.isError ? prices.error.message : null}
          empty="No party-specific prices set. All parties use the default sale price."
        />
      </CardContent>
      {adding && <SetPriceDialog itemId={itemId} onClose={() => setAdding(false)} />}
    </Card>
  );
}

function SetPriceDialog({ itemId, onClose }: { itemId: string; onClose: () => void }) {
  const save = useSetPartyPrice();
  const [partyId, setPartyId] = useState("");
  const [price, setPrice] = useState("");
  const pricePesewas = parseMinorUnits(price);
  const ready = partyId !== "" && pricePesewas !== null && pricePesewas >= 0;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!ready) return;
    save.mutate(
      { partyId, itemId, pricePesewas },
      {
        onSuccess: () => {
          notify.success("Party price set");
          setPartyId("");
          setPrice("");
          onClose();
        },
        onError: (error) => notify.error(error.message),
      },
    );
  };

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent>
        <form noValidate onSubmit={submit} className="flex flex-col gap-4">
          <DialogHeader>
            <DialogTitle>Set Party Price</DialogTitle>
          </DialogHeader>
          <div className="flex flex-col gap-2">
            <Label htmlFor="price-party">Party</Label>
            <PartyPicker
              id="price-party"
              value={partyId}
              partyType="Both"
              placeholder="Search party..."
              onChange={(id) => setPartyId(id)}
            />
          </div>
          <div className="flex flex-col gap-2">
            <Label htmlFor="price-amount">Price (GHS)</Label>
            <Input
              id="price-amount"
              type="number"
              step="0.01"
              min="0"
              value={price}
              onChange={(e) => setPrice(e.target.value)}
            />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={onClose}>
              Cancel
            </Button>
            <Button type="submit" disabled={!ready || save.isPending}>
              Save
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
