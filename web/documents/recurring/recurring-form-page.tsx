import { useMemo, useState, type FormEvent } from "react";
import { useNavigate, useParams, useSearchParams } from "react-router";
import { useEntityRecord } from "@data/entity-hooks";
import type { TaxRateSet } from "@money/levies";
import { PartyPicker } from "@records/parties/party-picker";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { DateInput, todayUtc } from "@ui/date";
import { FormField } from "@ui/form-field";
import { Input } from "@ui/input";
import { Select } from "@ui/select";
import { ErrorState, LoadingState } from "@ui/states";
import { notify } from "@ui/toaster";
import { runningTotals } from "@documents/editor/document-draft";
import { useEditedDocument, useEditorPricing, useTaxRateSet } from "@documents/editor/editor-data";
import { lineWithItem, newLine, type EditorPricing } from "@documents/editor/form-values";
import { LineItemsCard, type LineActions } from "@documents/editor/line-items-card";
import { NotesCard } from "@documents/editor/notes-card";
import { TotalsCard } from "@documents/editor/totals-card";
import {
  buildRecurringRequest,
  DAY_OPTIONS,
  newRecurringValues,
  recurringDraft,
  validateRecurring,
  valuesFromInvoice,
  valuesFromTemplate,
  type RecurringFormErrors,
  type RecurringFormValues,
} from "@documents/recurring/recurring-form";
import { recurringPath } from "@documents/recurring/recurring-list-page";
import {
  useRecurringInvoice,
  useSaveRecurringInvoice,
} from "@documents/recurring/recurring-service";

/** "/recurring-invoices/new", or from an invoice with "?fromInvoice=<id>" ("Make Recurring"). */
export function NewRecurringPage() {
  const [search] = useSearchParams();
  const fromInvoice = search.get("fromInvoice");
  return fromInvoice ? (
    <FromInvoice key={fromInvoice} invoiceId={fromInvoice} />
  ) : (
    <WithPricing initial={newRecurringValues(todayUtc())} />
  );
}

function FromInvoice({ invoiceId }: { invoiceId: string }) {
  const invoice = useEditedDocument(invoiceId);
  const partyId = typeof invoice.data?.["partyId"] === "string" ? invoice.data["partyId"] : "";
  const party = useEntityRecord("parties", partyId);
  if (invoice.isLoading || (partyId !== "" && party.isLoading)) return <LoadingState />;
  if (!invoice.data) return <ErrorState message={invoice.error?.message ?? "Invoice not found"} />;
  const partyName = party.data?.["name"] ?? invoice.data["partyName"] ?? "";
  return <WithPricing initial={valuesFromInvoice({ ...invoice.data, partyName }, todayUtc())} />;
}

/** "/recurring-invoices/:id/edit". */
export function EditRecurringPage() {
  const { id = "" } = useParams();
  const template = useRecurringInvoice(id);
  if (template.isLoading) return <LoadingState />;
  if (!template.data) {
    return <ErrorState message={template.error?.message ?? "Recurring invoice not found"} />;
  }
  return <WithPricing key={id} initial={valuesFromTemplate(template.data)} editingId={id} />;
}

function WithPricing(props: { initial: RecurringFormValues; editingId?: string }) {
  const { pricing, isLoading } = useEditorPricing();
  const rates = useTaxRateSet();
  if (isLoading || !rates.data) return <LoadingState />;
  return <RecurringForm {...props} pricing={pricing} rates={rates.data} />;
}

interface RecurringFormProps {
  initial: RecurringFormValues;
  editingId?: string | undefined;
  pricing: EditorPricing;
  rates: TaxRateSet;
}

function RecurringForm({ initial, editingId, pricing, rates }: RecurringFormProps) {
  const navigate = useNavigate();
  const [values, setValues] = useState(initial);
  const [errors, setErrors] = useState<RecurringFormErrors>({});
  const save = useSaveRecurringInvoice(editingId);
  const creating = editingId === undefined;

  const change = (changes: Partial<RecurringFormValues>) => {
    setValues((v) => ({ ...v, ...changes }));
    setErrors((e) => Object.fromEntries(Object.entries(e).filter(([key]) => !(key in changes))));
  };
  const lineActions = useMemo<LineActions>(
    () => ({
      change: (key, changes) =>
        setValues((v) => ({
          ...v,
          lineItems: v.lineItems.map((l) => (l.key === key ? { ...l, ...changes } : l)),
        })),
      // Always the item's sale price: recurring invoices are sales in GHS.
      pick: (key, item) =>
        setValues((v) => ({
          ...v,
          lineItems: v.lineItems.map((l) =>
            l.key === key ? lineWithItem(l, item, { buying: false, foreign: null }) : l,
          ),
        })),
      remove: (key) =>
        setValues((v) =>
          v.lineItems.length > 1
            ? { ...v, lineItems: v.lineItems.filter((l) => l.key !== key) }
            : v,
        ),
    }),
    [],
  );
  const totals = runningTotals(recurringDraft(values), pricing, rates);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const found = validateRecurring(values);
    setErrors(found);
    // Refused quantities and amounts too large to add up are shown where they are.
    if (Object.keys(found).length > 0 || totals.tooLarge) return;
    save.mutate(buildRecurringRequest(values), {
      onSuccess: (saved) => {
        notify.success(creating ? "Recurring invoice created" : "Recurring invoice updated");
        void navigate(recurringPath(saved.id));
      },
      onError: (error) => notify.error(error.message),
    });
  };

  const title = creating ? "New Recurring Invoice" : "Edit Recurring Invoice";
  const submitText = save.isPending
    ? creating
      ? "Creating..."
      : "Saving..."
    : creating
      ? "Create Recurring Invoice"
      : "Save Changes";

  return (
    <form className="mx-auto flex max-w-5xl flex-col gap-4 pb-10" onSubmit={submit}>
      <div className="flex items-center justify-between gap-2">
        <h1 className="text-2xl font-semibold">{title}</h1>
        <Button type="button" variant="outline" onClick={() => void navigate(-1)}>
          Cancel
        </Button>
      </div>
      <ScheduleCard values={values} errors={errors} onChange={change} />
      <LineItemsCard
        lines={values.lineItems}
        currencyCode="GHS"
        actions={lineActions}
        onAdd={() => change({ lineItems: [...values.lineItems, newLine()] })}
      />
      <div className="grid gap-4 md:grid-cols-[1fr_22rem]">
        <NotesCard notes={values.notes} terms={values.termsAndConditions} onChange={change} />
        <TotalsCard
          totals={totals}
          currencyCode="GHS"
          discount={values.discount}
          onDiscountChange={(discount) => change({ discount })}
        />
      </div>
      <div className="flex justify-end gap-2">
        <Button type="button" variant="outline" onClick={() => void navigate(-1)}>
          Cancel
        </Button>
        <Button type="submit" disabled={save.isPending}>
          {submitText}
        </Button>
      </div>
    </form>
  );
}

function ScheduleCard({
  values,
  errors,
  onChange,
}: {
  values: RecurringFormValues;
  errors: RecurringFormErrors;
  onChange: (changes: Partial<RecurringFormValues>) => void;
}) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Schedule</CardTitle>
      </CardHeader>
      <CardContent className="grid gap-4 sm:grid-cols-2">
        <FormField id="recurring-party" label="Customer *" error={errors.partyId}>
          <PartyPicker
            id="recurring-party"
            value={values.partyId}
            initialName={values.partyName}
            partyType="Customer"
            placeholder="Search customer..."
            onChange={(partyId, partyName) => onChange({ partyId, partyName })}
          />
        </FormField>
        <FormField id="recurring-day" label="Day of Month">
          <Select
            id="recurring-day"
            value={values.dayOfMonth}
            options={DAY_OPTIONS}
            placeholder="Select day"
            onValueChange={(dayOfMonth) => onChange({ dayOfMonth })}
          />
        </FormField>
        <FormField id="recurring-start" label="Start Date *" error={errors.startDate}>
          <DateInput
            id="recurring-start"
            required
            value={values.startDate}
            onValueChange={(startDate) => onChange({ startDate })}
          />
        </FormField>
        <FormField id="recurring-end" label="End Date (optional)">
          <DateInput
            id="recurring-end"
            value={values.endDate}
            {...(values.startDate ? { min: values.startDate } : {})}
            onValueChange={(endDate) => onChange({ endDate })}
          />
        </FormField>
        <FormField id="recurring-due" label="Due Date (days after invoice)">
          <Input
            id="recurring-due"
            type="number"
            min="0"
            step="1"
            value={values.dueDays}
            onChange={(e) => onChange({ dueDays: e.target.value })}
          />
        </FormField>
      </CardContent>
    </Card>
  );
}
