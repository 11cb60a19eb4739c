import { useState } from "react";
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
  type WhtCertificateForm,
  type WhtConfigurationForm,
} from "./tax-forms";

interface DialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

const emptyConfiguration: WhtConfigurationForm = {
  expenseCategoryName: "",
  partyId: "",
  ratePercent: "",
  effectiveFrom: "",
};

/** "New WHT Configuration"; a refused save keeps the input. */
export function NewConfigurationDialog({ open, onOpenChange }: DialogProps) {
  const [form, setForm] = useState(emptyConfiguration);
  const create = useCreateWhtConfiguration();
  const change = (patch: Partial<WhtConfigurationForm>) => setForm((f) => ({ ...f, ...patch }));
  const submit = () => {
    const checked = whtConfigurationRequest(form);
    if (!checked.ok) {
      notify.error(checked.error);
      return;
    }
    create.mutate(checked.request, {
      onSuccess: () => {
        notify.success("WHT configuration created");
        setForm(emptyConfiguration);
        onOpenChange(false);
      },
      onError: (error) => notify.error(error.message),
    });
  };
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>New WHT Configuration</DialogTitle>
          <DialogDescription>Add a withholding tax configuration rule.</DialogDescription>
        </DialogHeader>
        <div className="grid gap-4">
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
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button onClick={submit} disabled={create.isPending}>
            {create.isPending ? "Creating..." : "Create"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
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
export function GenerateCertificateDialog({ open, onOpenChange }: DialogProps) {
  const [form, setForm] = useState(emptyCertificate);
  const generate = useGenerateWhtCertificate();
  const change = (patch: Partial<WhtCertificateForm>) => setForm((f) => ({ ...f, ...patch }));
  const submit = () => {
    const checked = whtCertificateRequest(form);
    if (!checked.ok) {
      notify.error(checked.error);
      return;
    }
    generate.mutate(checked.request, {
      onSuccess: () => {
        notify.success("WHT certificate generated");
        setForm(emptyCertificate);
        onOpenChange(false);
      },
      onError: (error) => notify.error(error.message),
    });
  };
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Generate WHT Certificate</DialogTitle>
          <DialogDescription>Generate a withholding tax certificate for a party.</DialogDescription>
        </DialogHeader>
        <div className="grid gap-4">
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
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button onClick={submit} disabled={generate.isPending}>
            {generate.isPending ? "Generating..." : "Generate"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
