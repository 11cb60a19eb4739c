import { useState, type FormEvent } from "react";
import { Link } from "react-router";
import { foreignToPesewas } from "@money/foreign";
import { formatCurrency, formatGhs } from "@money/format";
import { Button } from "@ui/button";
import { DateInput, todayUtc } from "@ui/date";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@ui/dialog";
import { FormField } from "@ui/form-field";
import { FieldError, Input } from "@ui/input";
import { MoneyInput } from "@ui/money";
import { Select } from "@ui/select";
import { notify } from "@ui/toaster";
import { useAccountOptions } from "./payment-data";
import {
  checkPayment,
  effectiveRate,
  type PayableDocument,
  type PaymentForm,
} from "./payment-form";
import { PAYMENT_METHODS } from "./payment-ledger";
import { useRecordPayment } from "./record-payment";

const EMPTY: PaymentForm = {
  amount: null,
  rate: "",
  accountId: "",
  paymentMethod: "MobileMoney",
  paymentDate: "",
  referenceNumber: "",
};

/** "Record Payment" on the document view: one payment at a time against the document. */
export function RecordPaymentDialog({
  document,
  open,
  onOpenChange,
  onRecorded,
}: {
  document: PayableDocument;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onRecorded: () => void;
}) {
  const [form, setForm] = useState<PaymentForm>({ ...EMPTY, paymentDate: todayUtc() });
  const [error, setError] = useState<string>();
  const [busy, setBusy] = useState(false);
  const recordPayment = useRecordPayment();
  const accounts = useAccountOptions();
  const foreign = document.foreign;
  const set = (changes: Partial<PaymentForm>) => setForm((f) => ({ ...f, ...changes }));

  const close = (next: boolean) => {
    if (!next) {
      setForm({ ...EMPTY, paymentDate: todayUtc() });
      setError(undefined);
    }
    onOpenChange(next);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const checked = checkPayment(document, form);
    if ("error" in checked) {
      setError(checked.error);
      notify.error(checked.error);
      return;
    }
    setBusy(true);
    try {
      await recordPayment(checked.request);
      notify.success("Payment recorded");
      close(false);
      onRecorded();
    } catch (failure) {
      notify.error(failure instanceof Error ? failure.message : "Failed to record payment");
    } finally {
      setBusy(false);
    }
  };

  const description =
    foreign && foreign.balanceMinorUnits !== undefined
      ? `Outstanding: ${formatCurrency(foreign.balanceMinorUnits, foreign.code)} (${formatGhs(document.balancePesewas)})`
      : `Outstanding balance: ${formatGhs(document.balancePesewas)}`;

  return (
    <Dialog open={open} onOpenChange={close}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Record Payment</DialogTitle>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>
        <form className="flex flex-col gap-4" onSubmit={(e) => void submit(e)} noValidate>
          <FormField id="payment-amount" label={`Amount (${foreign?.code ?? "GHS"})`}>
            <MoneyInput
              id="payment-amount"
              autoFocus
              value={form.amount}
              onValueChange={(amount) => set({ amount })}
            />
          </FormField>
          {foreign && (
            <FormField
              id="payment-rate"
              label={`Exchange Rate (${foreign.code} to GHS)`}
              hint={`Invoice rate: ${foreign.rate}. Leave blank to use the same rate.`}
            >
              <Input
                id="payment-rate"
                type="number"
                step="0.0001"
                placeholder={String(foreign.rate)}
                value={form.rate}
                onChange={(e) => set({ rate: e.target.value })}
              />
              {form.amount !== null && form.amount > 0 && (
                <p className="text-sm text-muted-foreground">
                  = {formatGhs(foreignToPesewas(form.amount, effectiveRate(form, foreign.rate)))}
                </p>
              )}
            </FormField>
          )}
          <AccountField
            accounts={accounts}
            value={form.accountId}
            onChange={(accountId) => set({ accountId })}
          />
          <FormField id="payment-method" label="Payment Method">
            <Select
              id="payment-method"
              value={form.paymentMethod}
              options={PAYMENT_METHODS}
              onValueChange={(paymentMethod) => set({ paymentMethod })}
            />
          </FormField>
          <FormField id="payment-date" label="Payment Date">
            <DateInput
              id="payment-date"
              value={form.paymentDate}
              onValueChange={(paymentDate) => set({ paymentDate })}
            />
          </FormField>
          <FormField id="payment-reference" label="Reference">
            <Input
              id="payment-reference"
              placeholder="Transaction reference"
              value={form.referenceNumber}
              onChange={(e) => set({ referenceNumber: e.target.value })}
            />
          </FormField>
          <FieldError>{error}</FieldError>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => close(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={busy}>
              {busy ? "Recording..." : "Record Payment"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}

function AccountField({
  accounts,
  value,
  onChange,
}: {
  accounts: ReturnType<typeof useAccountOptions>;
  value: string;
  onChange: (id: string) => void;
}) {
  const list = accounts.data ?? [];
  return (
    <FormField id="payment-account" label="Account">
      {accounts.isLoading && !accounts.data ? (
        <p className="text-sm text-muted-foreground">Loading accounts...</p>
      ) : list.length === 0 ? (
        <p className="text-sm text-muted-foreground">
          No accounts found.{" "}
          <Link className="underline" to="/accounts">
            Create an account
          </Link>{" "}
          first.
        </p>
      ) : (
        <Select
          id="payment-account"
          value={value || undefined}
          placeholder="Select account"
          options={list.map((a) => ({ value: a.id, label: `${a.name} (${a.type})` }))}
          onValueChange={onChange}
        />
      )}
    </FormField>
  );
}
