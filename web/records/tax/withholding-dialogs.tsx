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
import { FormField } from "@ui/form-field";
import { Input } from "@ui/input";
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
          <FormField id="wht-category" label="Category">
            <Input
              id="wht-category"
              placeholder="Expense category name (optional)"
              value={form.expenseCategoryName}
              onChange={(e) => change({ expenseCategoryName: e.target.value })}
            />
          </FormField>
          <FormField id="wht-party" label="Party ID">
            <Input
              id="wht-party"
              placeholder="Party ID (optional)"
              value={form.partyId}
              onChange={(e) => change({ partyId: e.target.value })}
            />
          </FormField>
          <FormField id="wht-rate" label="Rate (%)">
            <Input
              id="wht-rate"
              type="number"
              step="0.01"
              placeholder="e.g. 5.0"
              value={form.ratePercent}
              onChange={(e) => change({ ratePercent: e.target.value })}
            />
          </FormField>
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
          <FormField id="cert-party" label="Party ID">
            <Input
              id="cert-party"
              value={form.partyId}
              onChange={(e) => change({ partyId: e.target.value })}
            />
          </FormField>
          <FormField id="cert-gross" label="Gross Amount (GHS)">
            <Input
              id="cert-gross"
              type="number"
              step="0.01"
              placeholder="e.g. 1000.00"
              value={form.grossAmount}
              onChange={(e) => change({ grossAmount: e.target.value })}
            />
          </FormField>
          <FormField id="cert-rate" label="WHT Rate (%)">
            <Input
              id="cert-rate"
              type="number"
              step="0.01"
              placeholder="e.g. 5.0"
              value={form.whtRatePercent}
              onChange={(e) => change({ whtRatePercent: e.target.value })}
            />
          </FormField>
          <FormField id="cert-period" label="Tax Period">
            <Input
              id="cert-period"
              type="month"
              placeholder="e.g. 2026-02"
              value={form.taxPeriod}
              onChange={(e) => change({ taxPeriod: e.target.value })}
            />
          </FormField>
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
