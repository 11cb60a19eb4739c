import { useNavigate, useParams } from "react-router";
import { useCompanySettings } from "@account/company-settings";
import { formatMinorUnits } from "@money/format";
import { RecordForm, type RecordFormConfig } from "@records/kit/record-form";
import { RecordLoad, saved } from "@records/kit/record-load";
import { Button } from "@ui/button";
import { Input } from "@ui/input";
import { LoadingState } from "@ui/states";
import { useCreateItem, useItem, useUpdateItem } from "./item-data";
import { checkItemForm, EMPTY_ITEM_FORM, type ItemFormValues, type ItemRequest } from "./item-form";
import { generateEan13, type Item } from "./item-model";
import { PHARMACY_DETAILS, type ItemFormData } from "./pharmacy-details";

const TAX_OPTIONS = [
  { value: "Standard", label: "Standard (21%)" },
  { value: "ZeroRated", label: "Zero Rated" },
  { value: "Exempt", label: "Exempt" },
];

function formValuesOf(item: Item): ItemFormValues {
  return {
    name: item.name,
    type: item.type,
    description: item.description ?? "",
    sku: item.sku ?? "",
    barcode: item.barcode ?? "",
    hsCode: item.hsCode ?? "",
    salePrice: formatMinorUnits(item.salePricePesewas),
    // A stored purchase price of zero loads as an empty field.
    purchasePrice: item.purchasePricePesewas ? formatMinorUnits(item.purchasePricePesewas) : "",
    taxRate: item.taxRate,
    trackInventory: item.trackInventory,
    openingStock: String(item.openingStock),
    lowStockThreshold:
      item.lowStockThreshold === null || item.lowStockThreshold === undefined
        ? ""
        : String(item.lowStockThreshold),
    drugSchedule: item.drugSchedule,
    genericName: item.genericName ?? "",
    manufacturer: item.manufacturer ?? "",
    dosageForm: item.dosageForm ?? "",
    strength: item.strength ?? "",
    requiresPrescription: item.requiresPrescription,
    nhiaCode: item.nhiaCode ?? "",
    storageCondition: item.storageCondition ?? "",
  };
}

/** "/items/new" and "/items/:id/edit". */
export function ItemFormPage() {
  const { id } = useParams();
  if (!id) return <ItemForm initial={EMPTY_ITEM_FORM} />;
  return <EditItem id={id} />;
}

function EditItem({ id }: { id: string }) {
  const item = useItem(id);
  return (
    <RecordLoad
      read={item}
      loading={<LoadingState text="Loading item..." />}
      missing="Item not found"
      failure="state"
    >
      {(stored) => <ItemForm id={id} initial={formValuesOf(stored)} />}
    </RecordLoad>
  );
}

const ITEM_FORM: RecordFormConfig<ItemFormValues, ItemRequest, ItemFormData> = {
  entity: "item",
  idPrefix: "item",
  title: { create: "New Item", edit: "Edit Item" },
  submit: { create: "Create Item", edit: "Update Item", saving: "Saving..." },
  width: "max-w-3xl",
  centred: true,
  cancelLink: ({ extra }) => (extra.id === undefined ? "/items" : `/items/${extra.id}`),
  check: (values, form) => {
    const checked = checkItemForm(values, form.editing, form.extra.pharmacy);
    return checked.request ? { request: checked.request, errors: {} } : { errors: checked.errors };
  },
  sections: [
    {
      title: "Basic Information",
      fields: [
        { name: "name", label: "Name *", input: { maxLength: 200 } },
        { name: "type", label: "Type *" },
        { name: "description", label: "Description", control: "textarea", rows: 3, wide: true },
      ],
    },
    {
      title: "Identification",
      fields: [
        { name: "sku", label: "SKU" },
        {
          name: "barcode",
          label: "Barcode",
          render: ({ id, form }) => (
            <div className="flex gap-2">
              <Input
                id={id}
                value={form.values.barcode}
                onChange={(e) => form.set("barcode", e.target.value)}
              />
              <Button
                type="button"
                variant="outline"
                onClick={() => form.set("barcode", generateEan13())}
              >
                Auto-generate barcode
              </Button>
            </div>
          ),
        },
        { name: "hsCode", label: "HS Code", placeholder: "Harmonized System code" },
      ],
    },
    {
      title: "Pricing & Tax",
      fields: [
        { name: "salePrice", wire: "salePricePesewas", label: "Sale Price (GHS) *" },
        { name: "purchasePrice", wire: "purchasePricePesewas", label: "Purchase Price (GHS)" },
        { name: "taxRate", label: "Tax Rate", options: TAX_OPTIONS },
      ],
    },
    {
      title: "Inventory",
      fields: [
        {
          name: "trackInventory",
          label: "Track Inventory",
          control: "yesNo",
          hint: "Enable stock tracking for this item",
        },
        {
          name: "openingStock",
          label: "Opening Stock",
          fixedAfterCreation: "Opening stock cannot be changed after creation.",
          shown: ({ values }) => values.trackInventory,
        },
        {
          name: "lowStockThreshold",
          label: "Low Stock Threshold",
          placeholder: "Alert when stock falls to...",
          shown: ({ values }) => values.trackInventory,
        },
      ],
    },
    PHARMACY_DETAILS,
  ],
};

function ItemForm({ id, initial }: { id?: string; initial: ItemFormValues }) {
  const editing = id !== undefined;
  const navigate = useNavigate();
  const create = useCreateItem();
  const update = useUpdateItem();
  const pharmacy = useCompanySettings().data?.businessType === "Pharmacy";
  const opened = (item: { id: string }) => void navigate(`/items/${item.id}`);
  return (
    <RecordForm
      config={ITEM_FORM}
      initial={initial}
      editing={editing}
      extra={{ id, pharmacy }}
      saving={create.isLoading || update.isLoading}
      onSave={(request) => {
        if (editing) update.mutate({ id, request }, saved("Item updated", opened));
        else create.mutate(request, saved("Item created", opened));
      }}
    />
  );
}
