import { useCallback, useEffect, useMemo, useRef, useState, type FormEvent } from "react";
import { useNavigate } from "react-router";
import type { TaxRateSet } from "@money/levies";
import { Button } from "@ui/button";
import { ErrorBoundary } from "@ui/error-boundary";
import { ErrorState } from "@ui/states";
import { notify } from "@ui/toaster";
import {
  buildSaveRequest,
  draftOf,
  runningTotals,
  validateForm,
  type FormErrors,
} from "@documents/editor/document-draft";
import { DetailsCard } from "@documents/editor/details-card";
import { documentPath, type EditorConfig } from "@documents/editor/editor-config";
import {
  useAccountChoices,
  useCreateDocument,
  useLatestRate,
  useNextNumber,
  useUpdateDocument,
} from "@documents/editor/editor-data";
import {
  isForeignCurrency,
  lineWithItem,
  newLine,
  parseRate,
  type EditorPricing,
  type FormValues,
} from "@documents/editor/form-values";
import { LineItemsCard, type LineActions } from "@documents/editor/line-items-card";
import { FulfillmentCard, NotesCard } from "@documents/editor/notes-card";
import { PaymentCard } from "@documents/editor/payment-card";
import { usePaymentRecorder } from "@documents/editor/payment-recorder";
import {
  createdMessage,
  PAYMENT_FAILED_MESSAGE,
  plannedPayments,
  recordPayments,
  type PaymentOutcome,
} from "@documents/editor/payment-sequence";
import { TotalsCard } from "@documents/editor/totals-card";

interface DocumentFormProps {
  config: EditorConfig;
  initial: FormValues;
  pricing: EditorPricing;
  /** The rates the running totals use: the set a local save will load. */
  rates: TaxRateSet;
  /** The document being edited; absent on creation. */
  editing?: { id: string; number: string };
}

export const EDITOR_FAULT_MESSAGE = "Something went wrong while showing this document.";

/** Tells the form the values it was rendered with once they reached the screen. */
function Shown({ values, onShown }: { values: FormValues; onShown: (values: FormValues) => void }) {
  useEffect(() => onShown(values), [values, onShown]);
  return null;
}

/** The general form and the purchase-bill form: one build, configured by the document type. */
export function DocumentForm({ config, initial, pricing, rates, editing }: DocumentFormProps) {
  const navigate = useNavigate();
  const [values, setValues] = useState(initial);
  // The cards render inside a boundary that the typed values sit above: a fault while showing
  // them brings back the last values that showed, so the unsaved document is not lost.
  const lastShown = useRef(values);
  const markShown = useCallback((shown: FormValues) => {
    lastShown.current = shown;
  }, []);
  const [errors, setErrors] = useState<FormErrors>({});
  const [saving, setSaving] = useState(false);
  const creating = editing === undefined;
  const create = useCreateDocument();
  const update = useUpdateDocument();
  const recordPayment = usePaymentRecorder();
  const nextNumber = useNextNumber(config.type);
  const foreign = isForeignCurrency(values, pricing);
  const latestRate = useLatestRate(values.currencyCode, foreign);
  const withPayments = creating && config.withPayments;
  const accounts = useAccountChoices();

  // Stable, so the cards that did not change skip rendering on a keystroke elsewhere.
  const change = useCallback((changes: Partial<FormValues>) => {
    setValues((v) => ({ ...v, ...changes }));
    // A message goes once its field is changed.
    setErrors((e) => {
      const kept = Object.entries(e).filter(([key]) => !(key in changes));
      return kept.length === Object.keys(e).length ? e : Object.fromEntries(kept);
    });
  }, []);

  // A latest rate fills an empty rate field when it arrives; a typed rate is never replaced.
  const latest = latestRate.data;
  const [rateSeen, setRateSeen] = useState(latest);
  if (latest !== rateSeen) {
    setRateSeen(latest);
    if (latest && latest.rate > 0 && values.exchangeRate.trim() === "")
      setValues({ ...values, exchangeRate: String(latest.rate) });
  }

  const { buying } = config;
  const multiCurrency = pricing.multiCurrencyEnabled;
  const lineActions = useMemo<LineActions>(
    () => ({
      change: (key, changes) =>
        setValues((v) => ({
          ...v,
          lineItems: v.lineItems.map((l) => (l.key === key ? { ...l, ...changes } : l)),
        })),
      pick: (key, item) =>
        setValues((v) => {
          const isForeign = multiCurrency && v.currencyCode !== "GHS";
          const context = {
            buying,
            foreign: isForeign ? { rate: parseRate(v.exchangeRate) } : null,
          };
          return {
            ...v,
            lineItems: v.lineItems.map((l) => (l.key === key ? lineWithItem(l, item, context) : l)),
          };
        }),
      remove: (key) =>
        setValues((v) =>
          v.lineItems.length > 1
            ? { ...v, lineItems: v.lineItems.filter((l) => l.key !== key) }
            : v,
        ),
    }),
    [buying, multiCurrency],
  );

  const draft = draftOf(values, pricing);
  const totals = runningTotals(draft, pricing, rates);
  const currencyCode = foreign ? values.currencyCode : "GHS";
  const paymentTotal = draft.foreign ? (totals.foreignTotalMinorUnits ?? 0) : totals.totalPesewas;
  const paying = withPayments && values.recordPayment;

  const save = async () => {
    const request = buildSaveRequest(values, pricing, {
      ...(creating ? { documentType: config.type } : {}),
      withFulfillment: config.withFulfillment,
    });
    if (editing) {
      const saved = await update.mutateAsync({ id: editing.id, request, pricing });
      notify.success(`${config.messageLabel} updated: ${saved.invoiceNumber}`);
      void navigate(documentPath(config.type, saved.id, true));
      return;
    }
    const saved = await create.mutateAsync({ type: config.type, request, pricing });
    let outcome: PaymentOutcome | null = null;
    if (paying && values.accountId !== "") {
      const planned = plannedPayments(values.payments, {
        invoiceId: saved.id,
        accountId: values.accountId,
        totalMinorUnits: paymentTotal,
        rate: draft.foreign?.rate ?? null,
      });
      outcome = await recordPayments(planned, recordPayment, () =>
        notify.error(PAYMENT_FAILED_MESSAGE),
      );
    }
    notify.success(createdMessage(config.messageLabel, saved.invoiceNumber, outcome));
    void navigate(documentPath(config.type, saved.id, false));
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const found = validateForm(values, pricing, config.counterparty);
    setErrors(found);
    // Refused quantities and amounts too large to add up are shown where they are.
    if (Object.keys(found).length > 0 || totals.tooLarge) return;
    setSaving(true);
    save().then(
      () => setSaving(false),
      (error: unknown) => {
        setSaving(false);
        const fallback = creating ? "Failed to create invoice" : "Failed to update invoice";
        notify.error(error instanceof Error && error.message ? error.message : fallback);
      },
    );
  };

  const title = editing ? `Edit ${editing.number}` : `New ${config.label}`;
  const submitText = saving
    ? creating
      ? "Creating..."
      : "Saving..."
    : !creating
      ? "Save Changes"
      : paying
        ? "Create & Record Payment"
        : `Create ${config.label}`;

  return (
    <form className="mx-auto flex max-w-5xl flex-col gap-4 pb-10" onSubmit={submit}>
      <div className="flex items-center justify-between gap-2">
        <h1 className="text-2xl font-semibold">{title}</h1>
        <Button type="button" variant="outline" onClick={() => void navigate(-1)}>
          Cancel
        </Button>
      </div>
      <ErrorBoundary
        resetKey={values}
        fallback={() => (
          <ErrorState
            message={EDITOR_FAULT_MESSAGE}
            retryText="Undo last change"
            onRetry={() => setValues(lastShown.current)}
          />
        )}
      >
        <Shown values={values} onShown={markShown} />
        <DetailsCard
          config={config}
          values={values}
          errors={errors}
          nextNumber={nextNumber.data}
          creating={creating}
          multiCurrency={multiCurrency}
          latestRate={latest}
          onChange={change}
        />
        <LineItemsCard
          lines={values.lineItems}
          currencyCode={currencyCode}
          actions={lineActions}
          onAdd={() => change({ lineItems: [...values.lineItems, newLine()] })}
        />
        <div className="grid gap-4 md:grid-cols-[1fr_22rem]">
          <NotesCard notes={values.notes} terms={values.termsAndConditions} onChange={change} />
          <TotalsCard
            totals={totals}
            currencyCode={currencyCode}
            discount={values.discount}
            onDiscountChange={(discount) => change({ discount })}
          />
        </div>
        {config.withFulfillment && (
          <FulfillmentCard
            checked={values.requiresFulfillment}
            onChange={(requiresFulfillment) => change({ requiresFulfillment })}
          />
        )}
        {withPayments && (
          <PaymentCard
            values={values}
            accounts={(accounts.data?.rows ?? []).map((a) => ({
              value: String(a["id"]),
              label: String(a["name"] ?? ""),
            }))}
            fullAmountMinorUnits={paymentTotal}
            currencyCode={currencyCode}
            onChange={change}
          />
        )}
      </ErrorBoundary>
      <div className="flex justify-end gap-2">
        <Button type="button" variant="outline" onClick={() => void navigate(-1)}>
          Cancel
        </Button>
        <Button type="submit" disabled={saving}>
          {submitText}
        </Button>
      </div>
    </form>
  );
}
