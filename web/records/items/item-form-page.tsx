import { ArrowLeftIcon } from "lucide-react";
import { useState, type FormEvent, type ReactNode } from "react";
import { Link, useNavigate, useParams } from "react-router";
import { useCompanySettings } from "@account/company-settings";
import { formatMinorUnits } from "@money/format";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { FieldError, Input, Label } from "@ui/input";
import { Select } from "@ui/select";
import { ErrorState, LoadingState } from "@ui/states";
import { Textarea } from "@ui/textarea";
import { notify } from "@ui/toaster";
import { useCreateItem, useItem, useUpdateItem } from "./item-data";
import {
  checkItemForm,
  EMPTY_ITEM_FORM,
  type ItemFormErrors,
  type ItemFormValues,
} from "./item-form";
import {
  DOSAGE_FORMS,
  DRUG_SCHEDULES,
  generateEan13,
  STORAGE_CONDITIONS,
  type Item,
} from "./item-model";

const TYPE_OPTIONS = [
  { value: "Product", label: "Product" },
  { value: "Service", label: "Service" },
];
const TAX_OPTIONS = [
  { value: "Standard", label: "Standard (21%)" },
  { value: "ZeroRated", label: "Zero Rated" },
  { value: "Exempt", label: "Exempt" },
];
const TRACK_OPTIONS = [
  { value: "yes", label: "Yes" },
  { value: "no", label: "No" },
];
// The optional choices of the pharmacy card keep "" for "not chosen"; the control shows it as
// this option, since its own empty value means no selection at all.
const NOT_SET = "unset";
const SCHEDULE_LABELS: Record<(typeof DRUG_SCHEDULES)[number], string> = {
  None: "None",
  OTC: "OTC",
  PrescriptionOnly: "Prescription Only",
  Controlled: "Controlled",
};
const STORAGE_LABELS: Record<(typeof STORAGE_CONDITIONS)[number], string> = {
  RoomTemperature: "Room Temperature",
  Refrigerated: "Refrigerated",
  Frozen: "Frozen",
  ControlledRoom: "Controlled Room",
};
const SCHEDULE_OPTIONS = DRUG_SCHEDULES.map((value) => ({ value, label: SCHEDULE_LABELS[value] }));
const DOSAGE_OPTIONS = [
  { value: NOT_SET, label: "Not set" },
  ...DOSAGE_FORMS.map((value) => ({ value, label: value })),
];
const STORAGE_OPTIONS = [
  { value: NOT_SET, label: "Not set" },
  ...STORAGE_CONDITIONS.map((value) => ({ value, label: STORAGE_LABELS[value] })),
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
  // The form starts from the first answer; a later read does not reset what is being typed.
  if (item.data) return <ItemForm id={id} initial={formValuesOf(item.data)} />;
  if (item.isLoading) return <LoadingState text="Loading item..." />;
  return <ErrorState message={item.error?.message ?? "Item not found"} />;
}

function Field({
  id,
  label,
  error,
  children,
  help,
}: {
  id: string;
  label: string;
  error?: string | undefined;
  children: ReactNode;
  help?: string;
}) {
  return (
    <div className="flex flex-col gap-1.5">
      <Label htmlFor={id}>{label}</Label>
      {children}
      {help && <p className="text-xs text-muted-foreground">{help}</p>}
      <FieldError>{error}</FieldError>
    </div>
  );
}

function ItemForm({ id, initial }: { id?: string; initial: ItemFormValues }) {
  const editing = id !== undefined;
  const navigate = useNavigate();
  const [values, setValues] = useState(initial);
  const [errors, setErrors] = useState<ItemFormErrors>({});
  const create = useCreateItem();
  const update = useUpdateItem();
  const saving = create.isLoading || update.isLoading;
  const pharmacy = useCompanySettings().data?.businessType === "Pharmacy";
  const set = <K extends keyof ItemFormValues>(key: K, value: ItemFormValues[K]) =>
    setValues((v) => ({ ...v, [key]: value }));
  const text = (key: Exclude<keyof ItemFormValues, "trackInventory" | "requiresPrescription">) => ({
    id: `item-${key}`,
    value: values[key],
    "aria-invalid": errors[key] ? true : undefined,
    onChange: (e: { target: { value: string } }) => set(key, e.target.value),
  });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const checked = checkItemForm(values, editing, pharmacy);
    setErrors(checked.errors);
    if (!checked.request) return;
    const opened = (item: { id: string }) => void navigate(`/items/${item.id}`);
    if (editing) {
      update.mutate(
        { id, request: checked.request },
        {
          onSuccess: (item) => {
            notify.success("Item updated");
            opened(item);
          },
          onError: (error) => notify.error(error.message),
        },
      );
    } else {
      create.mutate(checked.request, {
        onSuccess: (item) => {
          notify.success("Item created");
          opened(item);
        },
        onError: (error) => notify.error(error.message),
      });
    }
  };

  return (
    <form className="mx-auto flex max-w-3xl flex-col gap-4" onSubmit={submit} noValidate>
      <div className="flex items-center gap-2">
        <Button variant="ghost" size="icon" asChild aria-label="Back">
          <Link to={editing ? `/items/${id}` : "/items"}>
            <ArrowLeftIcon />
          </Link>
        </Button>
        <h1 className="text-2xl font-semibold">{editing ? "Edit Item" : "New Item"}</h1>
      </div>

      <Card>
        <CardHeader>
          <CardTitle>Basic Information</CardTitle>
        </CardHeader>
        <CardContent className="grid gap-4 sm:grid-cols-2">
          <Field id="item-name" label="Name *" error={errors.name}>
            <Input {...text("name")} maxLength={200} />
          </Field>
          <Field id="item-type" label="Type *">
            <Select
              id="item-type"
              value={values.type}
              options={TYPE_OPTIONS}
              onValueChange={(v) => set("type", v)}
            />
          </Field>
          <div className="sm:col-span-2">
            <Field id="item-description" label="Description">
              <Textarea {...text("description")} rows={3} />
            </Field>
          </div>
        </CardContent>
      </Card>

      <Card>
        <CardHeader>
          <CardTitle>Identification</CardTitle>
        </CardHeader>
        <CardContent className="grid gap-4 sm:grid-cols-2">
          <Field id="item-sku" label="SKU">
            <Input {...text("sku")} />
          </Field>
          <Field id="item-barcode" label="Barcode">
            <div className="flex gap-2">
              <Input {...text("barcode")} />
              <Button
                type="button"
                variant="outline"
                onClick={() => set("barcode", generateEan13())}
              >
                Auto-generate barcode
              </Button>
            </div>
          </Field>
          <Field id="item-hsCode" label="HS Code">
            <Input {...text("hsCode")} placeholder="Harmonized System code" />
          </Field>
        </CardContent>
      </Card>

      <Card>
        <CardHeader>
          <CardTitle>Pricing & Tax</CardTitle>
        </CardHeader>
        <CardContent className="grid gap-4 sm:grid-cols-2">
          <Field id="item-salePrice" label="Sale Price (GHS) *" error={errors.salePrice}>
            <Input {...text("salePrice")} type="number" step="0.01" min="0" inputMode="decimal" />
          </Field>
          <Field id="item-purchasePrice" label="Purchase Price (GHS)" error={errors.purchasePrice}>
            <Input
              {...text("purchasePrice")}
              type="number"
              step="0.01"
              min="0"
              inputMode="decimal"
            />
          </Field>
          <Field id="item-taxRate" label="Tax Rate">
            <Select
              id="item-taxRate"
              value={values.taxRate}
              options={TAX_OPTIONS}
              onValueChange={(v) => set("taxRate", v)}
            />
          </Field>
        </CardContent>
      </Card>

      <Card>
        <CardHeader>
          <CardTitle>Inventory</CardTitle>
        </CardHeader>
        <CardContent className="grid gap-4 sm:grid-cols-2">
          <Field
            id="item-trackInventory"
            label="Track Inventory"
            help="Enable stock tracking for this item"
          >
            <Select
              id="item-trackInventory"
              value={values.trackInventory ? "yes" : "no"}
              options={TRACK_OPTIONS}
              onValueChange={(v) => set("trackInventory", v === "yes")}
            />
          </Field>
          {values.trackInventory && (
            <>
              <Field
                id="item-openingStock"
                label="Opening Stock"
                error={errors.openingStock}
                {...(editing ? { help: "Opening stock cannot be changed after creation." } : {})}
              >
                <Input {...text("openingStock")} type="number" min="0" disabled={editing} />
              </Field>
              <Field
                id="item-lowStockThreshold"
                label="Low Stock Threshold"
                error={errors.lowStockThreshold}
              >
                <Input
                  {...text("lowStockThreshold")}
                  type="number"
                  min="0"
                  placeholder="Alert when stock falls to..."
                />
              </Field>
            </>
          )}
        </CardContent>
      </Card>

      {pharmacy && (
        <Card>
          <CardHeader>
            <CardTitle>Pharmacy Details</CardTitle>
          </CardHeader>
          <CardContent className="grid gap-4 sm:grid-cols-2">
            <Field id="item-drugSchedule" label="Drug Schedule" error={errors.drugSchedule}>
              <Select
                id="item-drugSchedule"
                value={values.drugSchedule}
                options={SCHEDULE_OPTIONS}
                onValueChange={(v) => set("drugSchedule", v)}
                aria-invalid={errors.drugSchedule ? true : undefined}
              />
            </Field>
            <Field id="item-requiresPrescription" label="Requires Prescription">
              <Select
                id="item-requiresPrescription"
                value={values.requiresPrescription ? "yes" : "no"}
                options={TRACK_OPTIONS}
                onValueChange={(v) => set("requiresPrescription", v === "yes")}
              />
            </Field>
            <Field id="item-genericName" label="Generic Name">
              <Input {...text("genericName")} placeholder="e.g. Paracetamol" />
            </Field>
            <Field id="item-manufacturer" label="Manufacturer">
              <Input {...text("manufacturer")} />
            </Field>
            <Field id="item-dosageForm" label="Dosage Form" error={errors.dosageForm}>
              <Select
                id="item-dosageForm"
                value={values.dosageForm || NOT_SET}
                options={DOSAGE_OPTIONS}
                onValueChange={(v) => set("dosageForm", v === NOT_SET ? "" : v)}
                aria-invalid={errors.dosageForm ? true : undefined}
              />
            </Field>
            <Field id="item-strength" label="Strength">
              <Input {...text("strength")} placeholder="e.g. 500mg" />
            </Field>
            <Field id="item-nhiaCode" label="NHIA Code">
              <Input {...text("nhiaCode")} />
            </Field>
            <Field
              id="item-storageCondition"
              label="Storage Condition"
              error={errors.storageCondition}
            >
              <Select
                id="item-storageCondition"
                value={values.storageCondition || NOT_SET}
                options={STORAGE_OPTIONS}
                onValueChange={(v) => set("storageCondition", v === NOT_SET ? "" : v)}
                aria-invalid={errors.storageCondition ? true : undefined}
              />
            </Field>
          </CardContent>
        </Card>
      )}

      <div className="flex justify-end gap-2">
        <Button type="button" variant="outline" asChild>
          <Link to={editing ? `/items/${id}` : "/items"}>Cancel</Link>
        </Button>
        <Button type="submit" disabled={saving}>
          {saving ? "Saving..." : editing ? "Update Item" : "Create Item"}
        </Button>
      </div>
    </form>
  );
}
