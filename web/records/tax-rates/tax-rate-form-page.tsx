import { useNavigate, useParams } from "react-router";
import { RecordForm, type RecordFormConfig } from "@records/kit/record-form";
import { RecordLoad, saved } from "@records/kit/record-load";
import {
  emptyTaxRateForm,
  taxRateFormFrom,
  validateTaxRateForm,
  type TaxRateFormValues,
} from "./tax-rate-form";
import { useSaveTaxRate, useTaxRate } from "./tax-rate-queries";
import { TAX_TYPES, type TaxRateRequest } from "./tax-rate-service";

const LIST_PATH = "/settings/tax-rates";

/** "/settings/tax-rates/new" and "/settings/tax-rates/:id/edit". */
export function TaxRateFormPage() {
  const { id } = useParams();
  const existing = useTaxRate(id);
  if (id === undefined) return <TaxRateForm initial={emptyTaxRateForm()} />;
  return (
    <RecordLoad
      read={existing}
      loading={<p className="text-muted-foreground">Loading...</p>}
      missing="Tax rate not found"
    >
      {(stored) => <TaxRateForm id={id} initial={taxRateFormFrom(stored)} />}
    </RecordLoad>
  );
}

// Tax rates are the service's own records, outside the entity contract: each field names its kind.
const TAX_RATE_FORM: RecordFormConfig<TaxRateFormValues, TaxRateRequest> = {
  idPrefix: "tax-rate",
  title: { create: "New Tax Rate", edit: "Edit Tax Rate" },
  submit: { create: "Create Tax Rate", edit: "Update Tax Rate" },
  width: "max-w-2xl",
  actionsInCard: true,
  check: (values) => {
    const checked = validateTaxRateForm(values);
    return checked.ok ? { request: checked.request, errors: {} } : { errors: checked.errors };
  },
  sections: [
    {
      title: "Tax Rate Details",
      fields: [
        {
          name: "name",
          kind: "text",
          label: "Name",
          wide: true,
          placeholder: "e.g. Standard VAT",
          input: { required: true },
        },
        {
          name: "taxType",
          kind: "text",
          id: "tax-rate-type",
          label: "Tax Type",
          control: "nativeSelect",
          options: TAX_TYPES.map((type) => ({ value: type, label: type })),
        },
        {
          name: "rate",
          kind: "number",
          label: "Rate (%)",
          placeholder: "e.g. 15",
          input: { required: true, step: "0.01", min: "0" },
        },
        {
          name: "effectiveFrom",
          kind: "date",
          id: "tax-rate-from",
          label: "Effective From",
          input: { required: true },
        },
        { name: "effectiveTo", kind: "date", id: "tax-rate-to", label: "Effective To (Optional)" },
        {
          name: "isActive",
          kind: "flag",
          id: "tax-rate-active",
          label: "Active",
          control: "nativeCheckbox",
          wide: true,
        },
      ],
    },
  ],
};

function TaxRateForm({ id, initial }: { id?: string; initial: TaxRateFormValues }) {
  const navigate = useNavigate();
  const save = useSaveTaxRate(id);
  const editing = id !== undefined;
  return (
    <RecordForm
      config={TAX_RATE_FORM}
      initial={initial}
      editing={editing}
      extra={undefined}
      saving={save.isPending}
      onSave={(request) =>
        save.mutate(
          request,
          saved(editing ? "Tax rate updated" : "Tax rate created", () => void navigate(LIST_PATH)),
        )
      }
      onCancel={() => void navigate(LIST_PATH)}
    />
  );
}
