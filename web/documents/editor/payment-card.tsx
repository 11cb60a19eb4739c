import { PlusIcon, Trash2Icon } from "lucide-react";
import { formatMinorUnits } from "@money/format";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { Input, Label } from "@ui/input";
import { Select } from "@ui/select";
import { Switch } from "@ui/switch";
import {
  newPaymentRow,
  PAYMENT_METHODS,
  type FormValues,
  type PaymentMethod,
  type PaymentRowValues,
} from "@documents/editor/form-values";

interface PaymentCardProps {
  values: FormValues;
  accounts: readonly { value: string; label: string }[];
  /** The full amount a lone empty row pays, in the rows' currency. */
  fullAmountMinorUnits: number;
  currencyCode: string;
  onChange: (changes: Partial<FormValues>) => void;
}

/** Payments recorded right after the document is created. */
export function PaymentCard({
  values,
  accounts,
  fullAmountMinorUnits,
  currencyCode,
  onChange,
}: PaymentCardProps) {
  const rows = values.payments;
  const setRow = (id: string, changes: Partial<PaymentRowValues>) =>
    onChange({ payments: rows.map((r) => (r.id === id ? { ...r, ...changes } : r)) });
  return (
    <Card>
      <CardHeader className="flex-row items-center justify-between">
        <CardTitle>Record Payment</CardTitle>
        <Switch
          aria-label="Record Payment"
          checked={values.recordPayment}
          onCheckedChange={(recordPayment) => onChange({ recordPayment })}
        />
      </CardHeader>
      {values.recordPayment && (
        <CardContent className="flex flex-col gap-4">
          <div className="flex max-w-sm flex-col gap-2">
            <Label htmlFor="pay-account">Account *</Label>
            <Select
              id="pay-account"
              value={values.accountId || undefined}
              placeholder="Select account"
              options={accounts}
              onValueChange={(accountId) => onChange({ accountId })}
            />
          </div>
          {rows.map((row, index) => {
            const lone = rows.length === 1 && row.amount === "";
            return (
              <div
                key={row.id}
                className="grid grid-cols-[10rem_14rem_1fr_2.25rem] items-center gap-2"
              >
                <Select<PaymentMethod>
                  aria-label={`Payment method ${index + 1}`}
                  value={row.method}
                  options={PAYMENT_METHODS}
                  onValueChange={(method) => setRow(row.id, { method })}
                />
                <Input
                  type="number"
                  min="0"
                  step="0.01"
                  aria-label={`Amount (${currencyCode}) ${index + 1}`}
                  className="text-right tabular-nums"
                  placeholder={
                    lone ? `${formatMinorUnits(fullAmountMinorUnits)} (full amount)` : "0.00"
                  }
                  value={row.amount}
                  onChange={(e) => setRow(row.id, { amount: e.target.value })}
                />
                {row.method === "Cash" ? (
                  <span />
                ) : (
                  <Input
                    aria-label={`Reference ${index + 1}`}
                    placeholder="Reference number..."
                    value={row.referenceNumber}
                    onChange={(e) => setRow(row.id, { referenceNumber: e.target.value })}
                  />
                )}
                {rows.length > 1 ? (
                  <Button
                    type="button"
                    variant="ghost"
                    size="icon"
                    aria-label={`Remove payment ${index + 1}`}
                    onClick={() => onChange({ payments: rows.filter((r) => r.id !== row.id) })}
                  >
                    <Trash2Icon />
                  </Button>
                ) : (
                  <span />
                )}
              </div>
            );
          })}
          <div>
            <Button
              type="button"
              variant="outline"
              size="sm"
              onClick={() => onChange({ payments: [...rows, newPaymentRow()] })}
            >
              <PlusIcon /> Add Payment Method
            </Button>
          </div>
        </CardContent>
      )}
    </Card>
  );
}
