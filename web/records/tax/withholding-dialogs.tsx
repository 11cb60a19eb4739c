import { useState, type ReactNode } from "react";
import { Button } from "@ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@ui/dialog";
import { DateInput } from "@ui/date";
import { FormField, TextField } from "@ui/form-field";
import { notify } from "@ui/toaster";
import { useCreateWhtConfiguration, useGenerateWhtCertificate } from "./tax-data";
import {
  whtCertificateRequest,
  whtConfigurationRequest,
  type FormResult,
  type WhtCertificateForm,
  type WhtConfigurationForm,
} from "./tax-forms";

interface DialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

/** The part of a mutation the dialogs use. */
interface Sender<R> {
  mutate: (request: R, options: { onSuccess: () => void; onError: (error: Error) => void }) => void;
  isPending: boolean;
}

interface FormDialogProps<F, R> extends DialogProps {
  title: string;
  description: string;
  empty: F;
  check: (form: F) => FormResult<R>;
  sender: Sender<R>;
  /** The toast after the service accepted the form. */
  done: string;
  action: string;
  pendingAction: string;
  fields: (form: F, change: (patch: Partial<F>) => void) => ReactNode;
}

/**
 * A form in a dialog that sends one request: a form the checks refuse, or a request the service
 * refuses, leaves the dialog open with the input kept; a sent one clears the form and closes.
 */
function FormDialog<F, R>(props: FormDialogProps<F, R>) {
  const { open, onOpenChange, empty, check, sender } = props;
  const [form, setForm] = useState(empty);
  const change = (patch: Partial<F>) => setForm((f) => ({ ...f, ...patch }));
  const submit = () => {
    const checked = check(form);
    if (!checked.ok) {
      notify.error(checked.error);
      return;
    }
    sender.mutate(checked.request, {
      onSuccess: () => {
        notify.success(props.done);
        setForm(empty);
        onOpenChange(false);
      },
      onError: (error) => notify.error(error.message),
    });
  };
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{props.title}</DialogTitle>
          <DialogDescription>{props.description}</DialogDescription>
        </DialogHeader>
        <div className="grid gap-4">{props.fields(form, change)}</div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button onClick={submit} disabled={sender.isPending}>
            {sender.isPending ? props.pendingAction : props.action}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

const emptyConfiguration: WhtConfigurationForm = {
  expenseCategoryName: "",
  partyId: "",
  ratePercent: "",
  effectiveFrom: "",
};

/** "New WHT Configuration"; a refused save keeps the input. */
export function NewConfigurationDialog(props: DialogProps) {
  return (
    <FormDialog
      {...props}
      title="New WHT Configuration"
      description="Add a withholding tax configuration rule."
      empty={emptyConfiguration}
      check={whtConfigurationRequest}
      sender={useCreateWhtConfiguration()}
      done="WHT configuration created"
      action="Create"
      pendingAction="Creating..."
      fields={(form, change) => (
        <>
          <TextField
            id="wht-category"
            label="Category"
            placeholder="Expense category name (optional)"
            value={form.expenseCategoryName}
            onValueChange={(v) => change({ expenseCategoryName: v })}
          />
          <TextField
            id="wht-party"
            label="Party ID"
            placeholder="Party ID (optional)"
            value={form.partyId}
            onValueChange={(v) => change({ partyId: v })}
          />
          <TextField
            id="wht-rate"
            label="Rate (%)"
            type="number"
            step="0.01"
            placeholder="e.g. 5.0"
            value={form.ratePercent}
            onValueChange={(v) => change({ ratePercent: v })}
          />
          <FormField id="wht-effective" label="Effective From">
            <DateInput
              id="wht-effective"
              value={form.effectiveFrom}
              onValueChange={(v) => change({ effectiveFrom: v })}
            />
          </FormField>
        </>
      )}
    />
  );
}

const emptyCertificate: WhtCertificateForm = {
  partyId: "",
  grossAmount: "",
  whtRatePercent: "",
  taxPeriod: "",
  issuedDate: "",
};

/** "Generate WHT Certificate"; the tax withheld is the service's figure. */
export function GenerateCertificateDialog(props: DialogProps) {
  return (
    <FormDialog
      {...props}
      title="Generate WHT Certificate"
      description="Generate a withholding tax certificate for a party."
      empty={emptyCertificate}
      check={whtCertificateRequest}
      sender={useGenerateWhtCertificate()}
      done="WHT certificate generated"
      action="Generate"
      pendingAction="Generating..."
      fields={(form, change) => (
        <>
          <TextField
            id="cert-party"
            label="Party ID"
            value={form.partyId}
            onValueChange={(v) => change({ partyId: v })}
          />
          <TextField
            id="cert-gross"
            label="Gross Amount (GHS)"
            type="number"
            step="0.01"
            placeholder="e.g. 1000.00"
            value={form.grossAmount}
            onValueChange={(v) => change({ grossAmount: v })}
          />
          <TextField
            id="cert-rate"
            label="WHT Rate (%)"
            type="number"
            step="0.01"
            placeholder="e.g. 5.0"
            value={form.whtRatePercent}
            onValueChange={(v) => change({ whtRatePercent: v })}
          />
          <TextField
            id="cert-period"
            label="Tax Period"
            type="month"
            placeholder="e.g. 2026-02"
            value={form.taxPeriod}
            onValueChange={(v) => change({ taxPeriod: v })}
          />
          <FormField id="cert-issued" label="Issued Date">
            <DateInput
              id="cert-issued"
              value={form.issuedDate}
              onValueChange={(v) => change({ issuedDate: v })}
            />
          </FormField>
        </>
      )}
    />
  );
}
