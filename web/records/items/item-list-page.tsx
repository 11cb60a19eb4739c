import { useState } from "react";
import { useNavigate } from "react-router";
import { formatGhs } from "@money/format";
import { Badge } from "@ui/badge";
import { Button } from "@ui/button";
import { cn } from "@ui/cn";
import type { Column } from "@ui/data-table";
import { PAGE_SIZE } from "@ui/pager";
import {
  RecordListHeader,
  RecordListTable,
  RowActionsMenu,
  confirmAndDelete,
} from "@ui/record-list";
import { SearchInput } from "@ui/search-input";
import { Select } from "@ui/select";
import { useDeleteItem, useItems } from "./item-data";
import { ITEM_TYPES, itemTypeBadgeClass, type Item } from "./item-model";

type TypeFilter = "all" | (typeof ITEM_TYPES)[number];

const TYPE_OPTIONS = [
  { value: "all" as const, label: "All types" },
  ...ITEM_TYPES.map((type) => ({ value: type, label: type })),
];

/** "/items": products and services with search, type and low-stock filters, pages of 20. */
export function ItemListPage() {
  const navigate = useNavigate();
  const [page, setPage] = useState(1);
  const [search, setSearch] = useState("");
  const [type, setType] = useState<TypeFilter>("all");
  const [lowOnly, setLowOnly] = useState(false);
  const items = useItems({
    page,
    pageSize: PAGE_SIZE,
    ...(search ? { search } : {}),
    ...(type === "all" ? {} : { type }),
    ...(lowOnly ? { lowStockOnly: true } : {}),
  });
  const remove = useDeleteItem();

  const askDelete = (item: Item) =>
    confirmAndDelete(remove, {
      id: item.id,
      title: `Delete item "${item.name}"? This cannot be undone.`,
      deleted: "Item deleted",
      after: () => {
        items.refetch();
      },
    });

  const columns: Column<Item>[] = [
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
    {
      key: "actions",
      header: "",
      align: "right",
      cell: (i) => (
        <RowActionsMenu
          name={i.name}
          onView={() => void navigate(`/items/${i.id}`)}
          onDelete={() => void askDelete(i)}
        />
      ),
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <RecordListHeader title="Items" newTo="/items/new" newLabel="New Item" />
      <div className="flex flex-wrap items-center gap-2">
        <SearchInput
          value={search}
          placeholder="Search by name, SKU, or barcode..."
          onSearch={(text) => {
            setSearch(text);
            setPage(1);
          }}
        />
        <Select
          aria-label="Item type"
          className="w-40"
          value={type}
          options={TYPE_OPTIONS}
          onValueChange={(next) => {
            setType(next);
            setPage(1);
          }}
        />
        <Button
          variant={lowOnly ? "default" : "outline"}
          aria-pressed={lowOnly}
          onClick={() => {
            setLowOnly(!lowOnly);
            setPage(1);
          }}
        >
          Low Stock
        </Button>
      </div>
      <RecordListTable
        columns={columns}
        query={items}
        rowKey={(i) => i.id}
        empty="No items found. Add your first product or service!"
        onRowClick={(i) => void navigate(`/items/${i.id}`)}
        onPageChange={setPage}
      />
    </div>
  );
}
