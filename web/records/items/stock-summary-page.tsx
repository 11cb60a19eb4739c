import { useState } from "react";
import { useNavigate } from "react-router";
import { formatGhs } from "@money/format";
import { Badge } from "@ui/badge";
import { Card, CardContent } from "@ui/card";
import { cn } from "@ui/cn";
import { FigureCard } from "@ui/record-list";
import { DataTable, type Column } from "@ui/data-table";
import { Input } from "@ui/input";
import { useStockSummary, type StockSummaryRow } from "./item-data";

/** Totals over the rows shown: count, quantity, value and the low-stock count. */
export function stockTotals(rows: readonly StockSummaryRow[]) {
  return {
    items: rows.length,
    quantity: rows.reduce((sum, r) => sum + r.currentStock, 0),
    value: rows.reduce((sum, r) => sum + r.stockValuePesewas, 0),
    low: rows.filter((r) => r.isLowStock).length,
  };
}

export function filterStockRows(rows: readonly StockSummaryRow[], text: string) {
  const needle = text.trim().toLowerCase();
  if (needle === "") return [...rows];
  return rows.filter(
    (r) => r.name.toLowerCase().includes(needle) || (r.sku ?? "").toLowerCase().includes(needle),
  );
}

/** "/reports/stock-summary". */
export function StockSummaryPage() {
  const navigate = useNavigate();
  const summary = useStockSummary();
  const [search, setSearch] = useState("");
  const rows = filterStockRows(summary.data ?? [], search);
  const totals = summary.data ? stockTotals(rows) : null;

  const columns: Column<StockSummaryRow>[] = [
    {
      key: "name",
      header: "Item Name",
      cell: (r) => (
        <span className="flex items-center gap-2 font-medium">
          {r.name}
          {r.isLowStock && <Badge variant="destructive">Low Stock</Badge>}
        </span>
      ),
    },
    { key: "sku", header: "SKU", cell: (r) => r.sku || "-" },
    {
      key: "sale",
      header: "Sale Price",
      align: "right",
      cell: (r) => formatGhs(r.salePricePesewas),
    },
    {
      key: "purchase",
      header: "Purchase Price",
      align: "right",
      cell: (r) =>
        r.purchasePricePesewas === null || r.purchasePricePesewas === undefined
          ? "-"
          : formatGhs(r.purchasePricePesewas),
    },
    {
      key: "qty",
      header: "Stock Qty",
      align: "right",
      cell: (r) => <span className={cn(r.isLowStock && "text-red-600")}>{r.currentStock}</span>,
    },
    {
      key: "value",
      header: "Stock Value",
      align: "right",
      cell: (r) => formatGhs(r.stockValuePesewas),
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <h1 className="text-2xl font-semibold">Stock Summary</h1>
      <div className="grid gap-4 sm:grid-cols-4">
        <FigureCard label="Total Items">{totals ? String(totals.items) : "-"}</FigureCard>
        <FigureCard label="Total Stock Qty">
          {totals ? totals.quantity.toLocaleString() : "-"}
        </FigureCard>
        <FigureCard label="Total Stock Value">{totals ? formatGhs(totals.value) : "-"}</FigureCard>
        <FigureCard label="Low Stock Items" className={(totals?.low ?? 0) > 0 && "text-red-600"}>
          {totals ? String(totals.low) : "-"}
        </FigureCard>
      </div>
      <Input
        className="max-w-sm"
        placeholder="Search by name or SKU..."
        value={search}
        onChange={(e) => setSearch(e.target.value)}
      />
      <Card>
        <CardContent className="p-0">
          <DataTable
            columns={columns}
            rows={summary.data ? rows : undefined}
            rowKey={(r) => r.id}
            isLoading={summary.isPending}
            error={summary.isError ? summary.error.message : null}
            onRetry={() => void summary.refetch()}
            empty="No items found."
            onRowClick={(r) => void navigate(`/items/${r.id}`)}
            {...(totals && rows.length > 0
              ? {
                  footer: (
                    <tr className="border-t font-semibold">
                      <td className="px-4 py-2" colSpan={4}>
                        Total
                      </td>
                      <td className="px-4 py-2 text-right tabular-nums">
                        {totals.quantity.toLocaleString()}
                      </td>
                      <td className="px-4 py-2 text-right tabular-nums">
                        {formatGhs(totals.value)}
                      </td>
                    </tr>
                  ),
                }
              : {})}
          />
        </CardContent>
      </Card>
    </div>
  );
}
