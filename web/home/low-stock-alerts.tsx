import { useNavigate } from "react-router";
import { formatGhs } from "@money/format";
import { Badge } from "@ui/badge";
import { DataTable, type Column } from "@ui/data-table";
import { DashboardPanel } from "./dashboard-panel";
import type { LowStockItem } from "./dashboard-queries";

const COLUMNS: Column<LowStockItem>[] = [
  { key: "item", header: "Item", cell: (i) => i.name },
  { key: "sku", header: "SKU", cell: (i) => i.sku || "-" },
  {
    key: "stock",
    header: "Current Stock",
    align: "right",
    cell: (i) => (
      <span className="font-medium text-destructive tabular-nums">{i.currentStock}</span>
    ),
  },
  { key: "threshold", header: "Threshold", align: "right", cell: (i) => i.threshold },
  {
    key: "price",
    header: "Sale Price",
    align: "right",
    cell: (i) => <span className="tabular-nums">{formatGhs(i.salePricePesewas)}</span>,
  },
];

/** Items at or below their threshold; the panel is left out when none is. */
export function LowStockAlerts({ items }: { items: LowStockItem[] | undefined }) {
  const navigate = useNavigate();
  if (!items || items.length === 0) return null;
  return (
    <DashboardPanel
      title="Low Stock Alerts"
      badge={
        <Badge variant="destructive" aria-label={`${items.length} low-stock items`}>
          {items.length}
        </Badge>
      }
    >
      <DataTable
        columns={COLUMNS}
        rows={items}
        rowKey={(i) => i.id}
        onRowClick={(i) => void navigate(`/items/${encodeURIComponent(i.id)}`)}
      />
    </DashboardPanel>
  );
}
