import {
  queryRows,
  RecordListScreen,
  type RecordListConfig,
} from "@records/kit/record-list-screen";
import { Badge } from "@ui/badge";
import { useDeactivateTaxRate, useTaxRates } from "./tax-rate-queries";
import type { TaxRate } from "./tax-rate-service";

const TAX_RATE_LIST: RecordListConfig<TaxRate> = {
  title: "Tax Rates",
  create: { label: "Add Tax Rate", to: "/settings/tax-rates/new" },
  useRows: () => queryRows(useTaxRates()),
  rowKey: (r) => r.id,
  rowName: (r) => r.name,
  editPath: (r) => `/settings/tax-rates/${r.id}/edit`,
  columns: [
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
  ],
  // Rates are never deleted: one that stops applying is deactivated, and stays listed.
  remove: {
    useMutation: useDeactivateTaxRate,
    title: () => "Deactivate this tax rate?",
    description: (r) => r.name,
    confirmText: "Deactivate",
    done: "Tax rate deactivated",
  },
  rowActions: {
    style: "menu",
    actions: [
      { label: "Edit", does: "edit" },
      { label: "Deactivate", does: "remove", destructive: true, shown: (r) => r.isActive },
    ],
  },
  empty: "No tax rates configured. Add your first tax rate!",
};

/** "/settings/tax-rates": every rate of the company, with its edit and deactivate actions. */
export function TaxRateListPage() {
  return <RecordListScreen config={TAX_RATE_LIST} />;
}
