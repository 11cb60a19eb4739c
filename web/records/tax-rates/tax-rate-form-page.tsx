import { useState, type ComponentProps, type FormEvent } from "react";
import { useNavigate, useParams } from "react-router";
import { Button } from "@ui/button";
import { Card, CardContent, CardFooter, CardHeader, CardTitle } from "@ui/card";
import { cn } from "@ui/cn";
import { FieldError, Input, Label } from "@ui/input";
import { notify } from "@ui/toaster";
import {
  emptyTaxRateForm,
  taxRateFormFrom,
  validateTaxRateForm,
  type TaxRateFormErrors,
  type TaxRateFormValues,
} from "./tax-rate-form";
import { useSaveTaxRate, useTaxRate } from "./tax-rate-queries";
import { TAX_TYPES } from "./tax-rate-service";

const LIST_PATH = "/settings/tax-rates";

/** "/settings/tax-rates/new" and "/settings/tax-rates/:id/edit". */
export function TaxRateFormPage() {
  const { id } = useParams();
  const existing = useTaxRate(id);
  if (id === undefined) return <TaxRateForm initial={emptyTaxRateForm()} />;
  if (existing.isPending) return <p className="text-muted-foreground">Loading...</p>;
  if (existing.isError) {
    return (
      <p role="alert" className="text-destructive">
        {existing.error.message}
      </p>
    );
  }
  return <TaxRateForm id={id} initial={taxRateFormFrom(existing.data)} />;
}

function TaxRateForm({ id, initial }: { id?: string; initial: TaxRateFormValues }) {
  const navigate = useNavigate();
  const save = useSaveTaxRate(id);
  const [values, setValues] = useState(initial);
  const [errors, setErrors] = useState<TaxRateFormErrors>({});
  const editing = id !== undefined;

  const set = <K extends keyof TaxRateFormValues>(key: K, value: TaxRateFormValues[K]) =>
    setValues((v) => ({ ...v, [key]: value }));

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const checked = validateTaxRateForm(values);
    if (!checked.ok) {
      setErrors(checked.errors);
      return;
    }
    setErrors({});
    save.mutate(checked.request, {
      onSuccess: () => {
        notify.success(editing ? "Tax rate updated" : "Tax rate created");
        void navigate(LIST_PATH);
      },
      onError: (error) => notify.error(error.message),
    });
  };

  return (
    <form noValidate onSubmit={submit} className="flex max-w-2xl flex-col gap-4">
      <h1 className="text-2xl font-semibold">{editing ? "Edit Tax Rate" : "New Tax Rate"}</h1>
      <Card>
        <CardHeader>
          <CardTitle>Tax Rate Details</CardTitle>
        </CardHeader>
        <CardContent className="grid gap-4 sm:grid-cols-2">
          <FormField
            id="tax-rate-name"
            label="Name"
            className="sm:col-span-2"
            error={errors.name}
            required
            placeholder="e.g. Standard VAT"
            value={values.name}
            onChange={(e) => set("name", e.target.value)}
          />
          <div className="flex flex-col gap-2">
            <Label htmlFor="tax-rate-type">Tax Type</Label>
            <select
              id="tax-rate-type"
              className="h-9 rounded-md border border-border bg-background px-3 text-sm"
              value={values.taxType}
              onChange={(e) => {
                const type = TAX_TYPES.find((t) => t === e.target.value);
                if (type) set("taxType", type);
              }}
            >
              {TAX_TYPES.map((type) => (
                <option key={type} value={type}>
                  {type}
                </option>
              ))}
            </select>
          </div>
          <FormField
            id="tax-rate-rate"
            label="Rate (%)"
            error={errors.rate}
            type="number"
            required
            step="0.01"
            min="0"
            placeholder="e.g. 15"
            value={values.rate}
            onChange={(e) => set("rate", e.target.value)}
          />
          <FormField
            id="tax-rate-from"
            label="Effective From"
            error={errors.effectiveFrom}
            type="date"
            required
            value={values.effectiveFrom}
            onChange={(e) => set("effectiveFrom", e.target.value)}
          />
          <FormField
            id="tax-rate-to"
            label="Effective To (Optional)"
            error={errors.effectiveTo}
            type="date"
            value={values.effectiveTo}
            onChange={(e) => set("effectiveTo", e.target.value)}
          />
          <div className="flex items-center gap-2 sm:col-span-2">
            <input
              id="tax-rate-active"
              type="checkbox"
              className="size-4"
              checked={values.isActive}
              onChange={(e) => set("isActive", e.target.checked)}
            />
            <Label htmlFor="tax-rate-active">Active</Label>
          </div>
        </CardContent>
        <CardFooter className="justify-end">
          <Button type="button" variant="outline" onClick={() => void navigate(LIST_PATH)}>
            Cancel
          </Button>
          <Button type="submit" disabled={save.isPending}>
            {editing ? "Update Tax Rate" : "Create Tax Rate"}
          </Button>
        </CardFooter>
      </Card>
    </form>
  );
}

/** A labelled input with its inline validation message. */
function FormField({
  id,
  label,
  error,
  className,
  ...input
}: ComponentProps<typeof Input> & { id: string; label: string; error: string | undefined }) {
  return (
    <div className={cn("flex flex-col gap-2", className)}>
      <Label htmlFor={id}>{label}</Label>
      <Input id={id} aria-invalid={error !== undefined} {...input} />
      <FieldError>{error}</FieldError>
    </div>
  );
}
