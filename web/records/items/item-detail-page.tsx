import { ArrowLeftIcon, BarcodeIcon, PackageIcon } from "lucide-react";
import { useState } from "react";
import { Link, useNavigate, useParams } from "react-router";
import { formatGhs } from "@money/format";
import { Badge } from "@ui/badge";
import { Button } from "@ui/button";
import { cn } from "@ui/cn";
import { FigureCard, confirmAndDelete } from "@ui/record-list";
import { DataTable, type Column } from "@ui/data-table";
import { formatDate, formatDateTime } from "@ui/date";
import { LoadingState } from "@ui/states";
import { BarcodeLabelDialog } from "./barcode-label-dialog";
import { useDeleteItem, useItem, useServiceStock } from "./item-data";
import { itemTypeBadgeClass, stockValuePesewas, type Item, type StockMovement } from "./item-model";
import {
  DetailActions,
  DetailSection,
  editAndDelete,
  TextSection,
} from "@records/kit/record-detail";
import { PartyPricesSection } from "@records/parties/party-prices-section";
import { StockAdjustDialog } from "./stock-adjust-dialog";

const MOVEMENT_COLUMNS: Column<StockMovement>[] = [
  { key: "date", header: "Date", cell: (m) => formatDateTime(m.createdAt) },
  { key: "type", header: "Type", cell: (m) => m.movementType },
  {
    key: "quantity",
    header: "Quantity",
    align: "right",
    cell: (m) => (
      <span className={cn("tabular-nums", m.quantity > 0 ? "text-green-600" : "text-red-600")}>
        {m.quantity > 0 ? `+${m.quantity}` : m.quantity}
      </span>
    ),
  },
  { key: "balance", header: "Balance", align: "right", cell: (m) => m.balanceAfter },
  { key: "notes", header: "Notes", cell: (m) => m.notes || "-" },
];

/** "/items/:id". */
export function ItemDetailPage() {
  const { id = "" } = useParams();
  const item = useItem(id);
  const stock = useServiceStock(id);
  // A read again (after a sync, say) keeps the page and its open dialogs in place. The page, the
  // adjust dialog and its check all use one stock figure: the service's whenever it answers.
  if (item.data)
    return <ItemDetail item={stock.data ? { ...item.data, ...stock.data } : item.data} />;
  if (item.isLoading) return <LoadingState text="Loading item..." />;
  return (
    <div className="flex flex-col items-center gap-3 py-10">
      <p className="text-lg font-medium">Item not found</p>
      <Button variant="outline" asChild>
        <Link to="/items">Back to Items</Link>
      </Button>
    </div>
  );
}

function ItemDetail({ item }: { item: Item }) {
  const navigate = useNavigate();
  const remove = useDeleteItem();
  const [adjusting, setAdjusting] = useState(false);
  const [labels, setLabels] = useState(false);

  const askDelete = () =>
    confirmAndDelete(remove, {
      id: item.id,
      title: `Delete "${item.name}"? This cannot be undone.`,
      deleted: "Item deleted",
      after: () => {
        void navigate("/items");
      },
    });

  const hasThreshold = item.lowStockThreshold !== null && item.lowStockThreshold !== undefined;
  const hasPurchase = item.purchasePricePesewas !== null && item.purchasePricePesewas !== undefined;
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div className="flex items-start gap-2">
          <Button variant="ghost" size="icon" asChild aria-label="Back to Items">
            <Link to="/items">
              <ArrowLeftIcon />
            </Link>
          </Button>
          <div className="flex flex-col gap-1">
            <div className="flex flex-wrap items-center gap-2">
              <h1 className="text-2xl font-semibold">{item.name}</h1>
              <Badge className={itemTypeBadgeClass(item.type)}>{item.type}</Badge>
              {item.isLowStock && <Badge variant="destructive">Low Stock</Badge>}
            </div>
            {item.createdAt && (
              <p className="text-sm text-muted-foreground">{`Added ${formatDate(item.createdAt.slice(0, 10))}`}</p>
            )}
          </div>
        </div>
        <DetailActions
          actions={[
            {
              label: "Print Barcode",
              icon: BarcodeIcon,
              shown: Boolean(item.barcode),
              onClick: () => setLabels(true),
            },
            {
              label: "Adjust Stock",
              icon: PackageIcon,
              shown: item.trackInventory,
              onClick: () => setAdjusting(true),
            },
            ...editAndDelete(`/items/${item.id}/edit`, () => void askDelete()),
          ]}
        />
      </div>

      <div className="grid gap-4 sm:grid-cols-3">
        <FigureCard
          label="Current Stock"
          {...(hasThreshold ? { note: `Threshold: ${item.lowStockThreshold}` } : {})}
        >
          <span className={cn(item.isLowStock && "text-red-600")}>{item.currentStock}</span>
        </FigureCard>
        <FigureCard
          label="Sale Price"
          {...(hasPurchase
            ? { note: `Purchase: ${formatGhs(item.purchasePricePesewas ?? 0)}` }
            : {})}
        >
          {formatGhs(item.salePricePesewas)}
        </FigureCard>
        <FigureCard label="Stock Value">{formatGhs(stockValuePesewas(item))}</FigureCard>
      </div>

      <div className="grid gap-4 md:grid-cols-2">
        <DetailSection title="Identification">
          {item.sku || item.barcode || item.hsCode ? (
            <>
              {item.sku && <p>{`SKU: ${item.sku}`}</p>}
              {item.barcode && <p>{`Barcode: ${item.barcode}`}</p>}
              {item.hsCode && <p>{`HS Code: ${item.hsCode}`}</p>}
            </>
          ) : (
            <p className="text-muted-foreground">No identification codes</p>
          )}
        </DetailSection>
        <DetailSection title="Pricing & Tax">
          <p>{`Sale Price: ${formatGhs(item.salePricePesewas)}`}</p>
          <p>{`Purchase Price: ${hasPurchase ? formatGhs(item.purchasePricePesewas ?? 0) : "Not set"}`}</p>
          <p>{`Tax Rate: ${item.taxRate}`}</p>
          <p>{`Track Inventory: ${item.trackInventory ? "Yes" : "No"}`}</p>
          <p>{`Opening Stock: ${item.openingStock}`}</p>
        </DetailSection>
      </div>

      <TextSection title="Description" text={item.description} />

      {item.trackInventory && (
        <DetailSection title="Stock Movement History" content="table">
          <DataTable
            columns={MOVEMENT_COLUMNS}
            rows={item.recentStockMovements}
            rowKey={(m) => m.id}
            empty="No stock movements yet"
          />
        </DetailSection>
      )}

      <PartyPricesSection itemId={item.id} itemName={item.name} />

      <StockAdjustDialog item={item} open={adjusting} onOpenChange={setAdjusting} />
      {item.barcode && <BarcodeLabelDialog item={item} open={labels} onOpenChange={setLabels} />}
    </div>
  );
}
