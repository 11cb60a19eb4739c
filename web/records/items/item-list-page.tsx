import { formatGhs } from "@money/format";
import {
  choiceFilter,
  listQuery,
  RecordListScreen,
  viewOrDelete,
  type RecordListConfig,
} from "@records/kit/record-list-screen";
import { Badge } from "@ui/badge";
import { cn } from "@ui/cn";
import { useDeleteItem, useItems, type ItemListFilters } from "./item-data";
import { ITEM_TYPES, itemTypeBadgeClass, type Item } from "./item-model";

const ITEM_LIST: RecordListConfig<Item> = {
  title: "Items",
  create: { label: "New Item", to: "/items/new" },
  search: { placeholder: "Search by name, SKU, or barcode..." },
  filters: [
    choiceFilter("type", "Item type", "All types", ITEM_TYPES),
    { kind: "toggle", name: "lowStockOnly", label: "Low Stock" },
  ],
  useRows: (params) => useItems(listQuery(params) as ItemListFilters),
  rowKey: (i) => i.id,
  rowName: (i) => i.name,
  rowPath: (i) => `/items/${i.id}`,
  columns: [
    {
      key: "name",
      header: "Name",
      cell: (i) => (
        <span className="flex items-center gap-2 font-medium">
          {i.name}
          {i.isLowStock && <Badge variant="destructive">Low Stock</Badge>}
        </span>
      ),
    },
    {
      key: "type",
      header: "Type",
      cell: (i) => <Badge className={itemTypeBadgeClass(i.type)}>{i.type}</Badge>,
    },
    { key: "sku", header: "SKU", cell: (i) => i.sku || "-" },
    {
      key: "price",
      header: "Sale Price",
      align: "right",
      cell: (i) => <span className="tabular-nums">{formatGhs(i.salePricePesewas)}</span>,
    },
    {
      key: "stock",
      header: "Stock",
      align: "right",
      cell: (i) => (
        <span className={cn("tabular-nums", i.isLowStock && "font-medium text-red-600")}>
          {i.currentStock}
        </span>
      ),
    },
  ],
  remove: {
    useMutation: useDeleteItem,
    title: (i) => `Delete item "${i.name}"? This cannot be undone.`,
    done: "Item deleted",
    refetch: true,
  },
  rowActions: viewOrDelete(),
  empty: "No items found. Add your first product or service!",
};

/** "/items": products and services with search, type and low-stock filters, pages of 20. */
export function ItemListPage() {
  return <RecordListScreen config={ITEM_LIST} />;
}
