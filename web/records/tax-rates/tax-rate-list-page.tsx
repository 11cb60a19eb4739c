import { EllipsisIcon, PlusIcon } from "lucide-react";
import { DropdownMenu } from "radix-ui";
import { useState } from "react";
import { Link, useNavigate } from "react-router";
import { Button } from "@ui/button";
import { Card, CardContent } from "@ui/card";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@ui/dialog";
import { notify } from "@ui/toaster";
import { useDeactivateTaxRate, useTaxRates } from "./tax-rate-queries";
import type { TaxRate } from "./tax-rate-service";

const COLUMNS = ["Name", "Tax Type", "Rate %", "Effective From", "Effective To", "Status", ""];

/** "/settings/tax-rates": every rate of the company, with its edit and deactivate actions. */
export function TaxRateListPage() {
  const rates = useTaxRates();
  const [confirming, setConfirming] = useState<TaxRate | null>(null);
  const deactivate = useDeactivateTaxRate();

  const confirmDeactivate = () => {
    if (!confirming) return;
    const id = confirming.id;
    setConfirming(null);
    deactivate.mutate(id, {
      onSuccess: () => notify.success("Tax rate deactivated"),
      onError: (error) => notify.error(error.message),
    });
  };

  return (
    <div className="flex flex-col gap-4">
      <div className="flex items-center justify-between">
        <h1 className="text-2xl font-semibold">Tax Rates</h1>
        <Button asChild>
          <Link to="/settings/tax-rates/new">
            <PlusIcon />
            Add Tax Rate
          </Link>
        </Button>
      </div>
      <Card>
        <CardContent className="p-0">
          {rates.isPending ? (
            <p className="p-6 text-muted-foreground">Loading...</p>
          ) : rates.isError ? (
            <p role="alert" className="p-6 text-destructive">
              {rates.error.message}
            </p>
          ) : rates.data.length === 0 ? (
            <p className="p-6 text-muted-foreground">
              No tax rates configured. Add your first tax rate!
            </p>
          ) : (
            <table className="w-full text-sm">
              <thead>
                <tr className="border-b border-border text-left">
                  {COLUMNS.map((title) => (
                    <th key={title} className="px-4 py-2 font-medium">
                      {title}
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {rates.data.map((rate) => (
                  <TaxRateRow key={rate.id} rate={rate} onDeactivate={setConfirming} />
                ))}
              </tbody>
            </table>
          )}
        </CardContent>
      </Card>
      <Dialog open={confirming !== null} onOpenChange={(open) => !open && setConfirming(null)}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>Deactivate this tax rate?</DialogTitle>
            <DialogDescription>{confirming?.name}</DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button variant="outline" onClick={() => setConfirming(null)}>
              Cancel
            </Button>
            <Button variant="destructive" onClick={confirmDeactivate}>
              Deactivate
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  );
}

function TaxRateRow({
  rate,
  onDeactivate,
}: {
  rate: TaxRate;
  onDeactivate: (rate: TaxRate) => void;
}) {
  const navigate = useNavigate();
  return (
    <tr className="border-b border-border last:border-0">
      <td className="px-4 py-2">{rate.name}</td>
      <td className="px-4 py-2">{rate.taxType}</td>
      <td className="px-4 py-2">{`${rate.rate}%`}</td>
      <td className="px-4 py-2">{rate.effectiveFrom}</td>
      <td className="px-4 py-2">{rate.effectiveTo || "-"}</td>
      <td className="px-4 py-2">{rate.isActive ? "Active" : "Inactive"}</td>
      <td className="px-4 py-2 text-right">
        <DropdownMenu.Root>
          <DropdownMenu.Trigger asChild>
            <Button variant="ghost" size="icon" aria-label={`Actions for ${rate.name}`}>
              <EllipsisIcon />
            </Button>
          </DropdownMenu.Trigger>
          <DropdownMenu.Portal>
            <DropdownMenu.Content
              align="end"
              className="z-50 min-w-32 rounded-md border border-border bg-background p-1 shadow-md"
            >
              <DropdownMenu.Item
                className="cursor-pointer rounded-sm px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-muted"
                onSelect={() => void navigate(`/settings/tax-rates/${rate.id}/edit`)}
              >
                Edit
              </DropdownMenu.Item>
              {rate.isActive && (
                <DropdownMenu.Item
                  className="cursor-pointer rounded-sm px-2 py-1.5 text-sm text-destructive outline-none data-[highlighted]:bg-muted"
                  onSelect={() => onDeactivate(rate)}
                >
                  Deactivate
                </DropdownMenu.Item>
              )}
            </DropdownMenu.Content>
          </DropdownMenu.Portal>
        </DropdownMenu.Root>
      </td>
    </tr>
  );
}
