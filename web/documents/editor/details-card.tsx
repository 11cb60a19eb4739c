import { CURRENCIES } from "@money/format";
import { PartyPicker } from "@records/parties/party-picker";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { DateInput } from "@ui/date";
import { FormField } from "@ui/form-field";
import { Input } from "@ui/input";
import { Select } from "@ui/select";
import type { FormErrors } from "@documents/editor/document-draft";
import type { EditorConfig } from "@documents/editor/editor-config";
import type { LatestRate } from "@documents/editor/editor-data";
import type { FormValues } from "@documents/editor/form-values";

const CURRENCY_OPTIONS = CURRENCIES.map((c) => ({
  value: c.code,
  label: `${c.code} (${c.symbol}) - ${c.name}`,
}));

interface DetailsCardProps {
  config: EditorConfig;
  values: FormValues;
  errors: FormErrors;
  /** Shown on creation: the next number, or null while it is unknown. */
  nextNumber: string | null | undefined;
  creating: boolean;
  multiCurrency: boolean;
  latestRate: LatestRate | undefined;
  onChange: (changes: Partial<FormValues>) => void;
}

export function DetailsCard({
  config,
  values,
  errors,
  nextNumber,
  creating,
  multiCurrency,
  latestRate,
  onChange,
}: DetailsCardProps) {
  const vendor = config.counterparty === "vendor";
  const numberLabel = config.purchaseBill ? "Bill #" : `${config.label} #`;
  const foreign = multiCurrency && values.currencyCode !== "GHS";
  return (
    <Card>
      <CardHeader>
        <CardTitle>Details</CardTitle>
      </CardHeader>
      <CardContent className="grid gap-4 sm:grid-cols-2">
        {creating && (
          <FormField id="doc-number" label={numberLabel}>
            <Input id="doc-number" value={nextNumber || "Auto-assigned"} readOnly disabled />
          </FormField>
        )}
        <FormField id="doc-reference" label="Reference # (optional)">
          <Input
            id="doc-reference"
            value={values.referenceNumber}
            placeholder={
              config.purchaseBill ? "e.g. vendor's invoice number" : "e.g. customer PO number"
            }
            onChange={(e) => onChange({ referenceNumber: e.target.value })}
          />
        </FormField>
        <FormField id="doc-party" label={vendor ? "Vendor *" : "Customer *"} error={errors.partyId}>
          <PartyPicker
            id="doc-party"
            value={values.partyId}
            initialName={values.partyName}
            partyType={vendor ? "Vendor" : "Customer"}
            placeholder={vendor ? "Search vendor..." : "Search customer..."}
            onChange={(partyId, partyName) => onChange({ partyId, partyName })}
          />
        </FormField>
        <FormField
          id="doc-date"
          label={config.purchaseBill ? "Bill Date *" : `${config.label} Date *`}
          error={errors.invoiceDate}
        >
          <DateInput
            id="doc-date"
            required
            value={values.invoiceDate}
            onValueChange={(invoiceDate) => onChange({ invoiceDate })}
          />
        </FormField>
        {config.estimate ? (
          <FormField id="doc-valid-until" label="Valid Until">
            <DateInput
              id="doc-valid-until"
              value={values.validUntilDate}
              onValueChange={(validUntilDate) => onChange({ validUntilDate })}
            />
          </FormField>
        ) : (
          <FormField id="doc-due" label="Due Date">
            <DateInput
              id="doc-due"
              value={values.dueDate}
              onValueChange={(dueDate) => onChange({ dueDate })}
            />
          </FormField>
        )}
        {multiCurrency && (
          <FormField id="doc-currency" label="Currency">
            <Select
              id="doc-currency"
              value={values.currencyCode}
              options={CURRENCY_OPTIONS}
              onValueChange={(currencyCode) => onChange({ currencyCode })}
            />
          </FormField>
        )}
        {foreign && (
          <FormField
            id="doc-rate"
            label={`Exchange Rate (${values.currencyCode} to GHS)`}
            {...(latestRate
              ? { hint: `Latest rate: ${latestRate.rate} (${latestRate.effectiveDate})` }
              : {})}
            error={errors.exchangeRate}
          >
            <Input
              id="doc-rate"
              type="number"
              step="0.0001"
              min="0"
              placeholder="e.g. 15.50"
              value={values.exchangeRate}
              aria-invalid={errors.exchangeRate ? true : undefined}
              onChange={(e) => onChange({ exchangeRate: e.target.value })}
            />
          </FormField>
        )}
      </CardContent>
    </Card>
  );
}
