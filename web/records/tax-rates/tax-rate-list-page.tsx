import { EllipsisIcon, PlusIcon } from "lucide-react";
import { Link, useNavigate } from "react-router";
import { Badge } from "@ui/badge";
import { Button } from "@ui/button";
import { Card, CardContent } from "@ui/card";
import { confirm } from "@ui/confirm-dialog";
import { DataTable, type Column } from "@ui/data-table";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "@ui/dropdown-menu";
import { notify } from "@ui/toaster";
import { useDeactivateTaxRate, useTaxRates } from "./tax-rate-queries";
import type { TaxRate } from "./tax-rate-service";

/** "/settings/tax-rates": every rate of the company, with its edit and deactivate actions. */
export function TaxRateListPage() {
  const rates = useTaxRates();
  const deactivate = useDeactivateTaxRate();

  const askDeactivate = async (rate: TaxRate) => {
    const yes = await confirm({
      title: "Deactivate this tax rate?",
      description: rate.name,
      confirmText: "Deactivate",
      destructive: true,
    });
    if (!yes) return;
    deactivate.mutate(rate.id, {
      onSuccess: () => notify.success("Tax rate deactivated"),
      onError: (error) => notify.error(error.message),
    });
  };

  const columns: Column<TaxRate>[] = [
    { key: "name", header: "Name", cell: (r) => r.name },
    { key: "type", header: "Tax Type", cell: (r) => r.taxType },
    { key: "rate", header: "Rate %", cell: (r) => `${r.rate}%`, align: "right" },
    { key: "from", header: "Effective From", cell: (r) => r.effectiveFrom },
    { key: "to", header: "Effective To", cell: (r) => r.effectiveTo || "-" },
    {
      key: "status",
      header: "Status",
      cell: (r) => (
        <Badge variant={r.isActive ? "success" : "secondary"}>
          {r.isActive ? "Active" : "Inactive"}
        </Badge>
      ),
    },
    {
      key: "actions",
      header: "",
      align: "right",
      cell: (r) => <RowMenu rate={r} onDeactivate={(rate) => void askDeactivate(rate)} />,
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center justify-between gap-2">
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
          <DataTable
            columns={columns}
            rows={rates.data}
            rowKey={(r) => r.id}
            isLoading={rates.isPending}
            error={rates.isError ? rates.error.message : null}
            empty="No tax rates configured. Add your first tax rate!"
          />
        </CardContent>
      </Card>
    </div>
  );
}

function RowMenu({ rate, onDeactivate }: { rate: TaxRate; onDeactivate: (rate: TaxRate) => void }) {
  const navigate = useNavigate();
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="icon" aria-label={`Actions for ${rate.name}`}>
          <EllipsisIcon />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        <DropdownMenuItem onSelect={() => void navigate(`/settings/tax-rates/${rate.id}/edit`)}>
          Edit
        </DropdownMenuItem>
        {rate.isActive && (
          <DropdownMenuItem variant="destructive" onSelect={() => onDeactivate(rate)}>
            Deactivate
          </DropdownMenuItem>
        )}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
