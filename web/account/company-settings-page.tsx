import { useState } from "react";
import { CompanyImagesCard } from "@account/company-images-card";
import {
  useCompanySettings,
  useUpdateCompanySettings,
  type CompanySettings,
} from "@account/company-settings";
import {
  buildSaveRequest,
  formFromSettings,
  type CompanySettingsForm,
} from "@account/company-settings-form";
import { Button } from "@ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@ui/card";
import { Checkbox } from "@ui/checkbox";
import { DateInput } from "@ui/date";
import { FormField } from "@ui/form-field";
import { Input, Label } from "@ui/input";
import { Select } from "@ui/select";
import { ErrorState, LoadingState } from "@ui/states";
import { Switch } from "@ui/switch";
import { notify } from "@ui/toaster";

type Update = <K extends keyof CompanySettingsForm>(key: K, value: CompanySettingsForm[K]) => void;

function TextField({
  form,
  update,
  name,
  label,
  placeholder,
  type = "text",
}: {
  form: CompanySettingsForm;
  update: Update;
  name: "name" | "phone" | "email" | "address" | "city" | "region" | "website" | "tin";
  label: string;
  placeholder: string;
  type?: string;
}) {
  const id = `company-${name}`;
  return (
    <FormField id={id} label={label}>
      <Input
        id={id}
        type={type}
        value={form[name]}
        placeholder={placeholder}
        onChange={(event) => update(name, event.target.value)}
      />
    </FormField>
  );
}

function ProfileCard({ form, update }: { form: CompanySettingsForm; update: Update }) {
  const props = { form, update };
  return (
    <Card>
      <CardHeader>
        <CardTitle>Company Profile</CardTitle>
      </CardHeader>
      <CardContent className="grid gap-4 md:grid-cols-2">
        <TextField {...props} name="name" label="Company Name" placeholder="Your company name" />
        <TextField
          {...props}
          name="phone"
          label="Phone"
          placeholder="+233 XX XXX XXXX"
          type="tel"
        />
        <TextField
          {...props}
          name="email"
          label="Email"
          placeholder="info@example.com"
          type="email"
        />
        <TextField {...props} name="address" label="Address" placeholder="Street address" />
        <TextField {...props} name="city" label="City" placeholder="e.g. Accra" />
        <TextField {...props} name="region" label="Region" placeholder="e.g. Greater Accra" />
        <TextField
          {...props}
          name="website"
          label="Website"
          placeholder="https://www.example.com"
        />
        <TextField
          {...props}
          name="tin"
          label="TIN (Taxpayer Identification Number)"
          placeholder="GRA TIN"
        />
      </CardContent>
    </Card>
  );
}

function TaxCard({ form, update }: { form: CompanySettingsForm; update: Update }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Tax Settings</CardTitle>
      </CardHeader>
      <CardContent className="flex flex-col gap-4">
        <FormField
          id="company-tax-scheme"
          label="Tax Scheme"
          hint="Standard scheme applies VAT + NHIL + GETFund + COVID Levy separately. Flat Rate applies a single 4% rate."
        >
          <Select
            id="company-tax-scheme"
            className="md:w-72"
            value={form.taxScheme}
            onValueChange={(value) => update("taxScheme", value)}
            options={[
              { value: "Standard", label: "Standard" },
              { value: "FlatRate", label: "Flat Rate (4%)" },
            ]}
          />
        </FormField>
        <div className="flex items-start gap-3">
          <Checkbox
            id="company-tax-inclusive"
            checked={form.isTaxInclusive}
            onCheckedChange={(checked) => update("isTaxInclusive", checked === true)}
          />
          <div className="flex flex-col gap-1">
            <Label htmlFor="company-tax-inclusive">Tax-Inclusive Pricing</Label>
            <p className="text-xs text-muted-foreground">
              When enabled, item prices are treated as inclusive of tax. Tax amounts will be
              back-calculated from the inclusive price.
            </p>
          </div>
        </div>
      </CardContent>
    </Card>
  );
}

function SwitchRow({
  id,
  label,
  help,
  checked,
  onChange,
}: {
  id: string;
  label: string;
  help: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}) {
  return (
    <div className="flex items-center justify-between gap-4">
      <div className="flex flex-col gap-1">
        <Label htmlFor={id}>{label}</Label>
        <p className="text-xs text-muted-foreground">{help}</p>
      </div>
      <Switch id={id} checked={checked} onCheckedChange={onChange} />
    </div>
  );
}

function CurrencyCard({ form, update }: { form: CompanySettingsForm; update: Update }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Multi-Currency</CardTitle>
        <CardDescription>
          Enable multi-currency support to create invoices and record expenses in foreign
          currencies.
        </CardDescription>
      </CardHeader>
      <CardContent className="flex flex-col gap-4">
        <SwitchRow
          id="company-multi-currency"
          label="Enable Multi-Currency"
          help="Allow creating invoices, expenses, and accounts in currencies other than GHS."
          checked={form.multiCurrencyEnabled}
          onChange={(checked) => update("multiCurrencyEnabled", checked)}
        />
        <div className="rounded-md bg-muted px-3 py-2 text-sm">
          <p>
            <span className="font-medium">Base Currency:</span> GHS (Ghana Cedi)
          </p>
          {form.multiCurrencyEnabled && (
            <p className="text-muted-foreground">
              Supported currencies: GHS, USD. Set exchange rates under Settings &gt; Exchange Rates.
            </p>
          )}
        </div>
      </CardContent>
    </Card>
  );
}

function MessagingCard({ form, update }: { form: CompanySettingsForm; update: Update }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>SMS &amp; Notifications</CardTitle>
        <CardDescription>
          Configure automatic SMS notifications for invoices and payments.
        </CardDescription>
      </CardHeader>
      <CardContent className="flex flex-col gap-4">
        <SwitchRow
          id="company-transaction-sms"
          label="Transaction SMS"
          help="Send SMS when an invoice is sent or a payment is received."
          checked={form.transactionSmsEnabled}
          onChange={(checked) => update("transactionSmsEnabled", checked)}
        />
        <SwitchRow
          id="company-sms-reminders"
          label="Payment Reminders"
          help="Automatically send payment reminders based on a schedule."
          checked={form.smsRemindersEnabled}
          onChange={(checked) => update("smsRemindersEnabled", checked)}
        />
      </CardContent>
    </Card>
  );
}

const PHARMACY_TEXTS = [
  ["pharmacyLicenseNumber", "Pharmacy License Number", "e.g. PH-12345"],
  ["pharmacistInCharge", "Pharmacist in Charge", "Full name"],
  ["pharmacistLicenseNumber", "Pharmacist License No.", "e.g. PCGH-6789"],
] as const;

function BusinessTypeCard({ form, update }: { form: CompanySettingsForm; update: Update }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Business Type</CardTitle>
        <CardDescription>
          Select your business type to enable industry-specific features.
        </CardDescription>
      </CardHeader>
      <CardContent className="flex flex-col gap-4">
        <FormField id="company-business-type" label="Business Type">
          <Select
            id="company-business-type"
            className="md:w-72"
            value={form.businessType}
            onValueChange={(value) => update("businessType", value)}
            options={[
              { value: "General", label: "General" },
              { value: "Pharmacy", label: "Pharmacy" },
            ]}
          />
        </FormField>
        {form.businessType === "Pharmacy" && (
          <div className="flex flex-col gap-4 rounded-md border border-border p-4">
            <h4 className="font-medium">Pharmacy License Details</h4>
            <div className="grid gap-4 md:grid-cols-2">
              {PHARMACY_TEXTS.map(([key, label, placeholder]) => (
                <FormField key={key} id={`company-${key}`} label={label}>
                  <Input
                    id={`company-${key}`}
                    value={form[key]}
                    placeholder={placeholder}
                    onChange={(event) => update(key, event.target.value)}
                  />
                </FormField>
              ))}
              <FormField id="company-license-expiry" label="License Expiry Date">
                <DateInput
                  id="company-license-expiry"
                  value={form.pharmacyLicenseExpiryDate}
                  onValueChange={(value) => update("pharmacyLicenseExpiryDate", value)}
                />
              </FormField>
              <FormField
                id="company-expiry-alert-days"
                label="Expiry Alert Days"
                hint="Get alerts for items expiring within this many days."
              >
                <Input
                  id="company-expiry-alert-days"
                  type="number"
                  min={1}
                  max={365}
                  value={form.expiryAlertDays}
                  onChange={(event) => update("expiryAlertDays", event.target.value)}
                />
              </FormField>
            </div>
          </div>
        )}
      </CardContent>
    </Card>
  );
}

function SettingsForm({ record }: { record: CompanySettings }) {
  const [source, setSource] = useState(record);
  const [form, setForm] = useState(() => formFromSettings(record));
  // Each (re)load of the record puts its values back into the form.
  if (source !== record) {
    setSource(record);
    setForm(formFromSettings(record));
  }
  const save = useUpdateCompanySettings();
  const update: Update = (key, value) => setForm((current) => ({ ...current, [key]: value }));
  const props = { form, update };

  const onSave = () => {
    const request = buildSaveRequest(form, record.invoiceTemplate);
    if (!request.ok) {
      notify.error(request.error);
      return;
    }
    save.mutate(request.body, {
      onSuccess: () => notify.success("Company settings updated"),
      onError: (error) => notify.error(error.message),
    });
  };

  return (
    <form
      className="flex flex-col gap-6"
      onSubmit={(event) => {
        event.preventDefault();
        onSave();
      }}
    >
      <ProfileCard {...props} />
      <CompanyImagesCard logoUrl={record.logoUrl} signatureUrl={record.signatureUrl} />
      <TaxCard {...props} />
      <CurrencyCard {...props} />
      <MessagingCard {...props} />
      <BusinessTypeCard {...props} />
      <div className="flex justify-end">
        <Button type="submit" disabled={save.isPending}>
          {save.isPending ? "Saving..." : "Save Settings"}
        </Button>
      </div>
    </form>
  );
}

/** "/settings/company": the company's profile, images, tax, currency, messaging and type. */
export function CompanySettingsPage() {
  const settings = useCompanySettings();
  return (
    <div className="flex max-w-4xl flex-col gap-6">
      <h1 className="text-2xl font-semibold">Company Settings</h1>
      {settings.isPending ? (
        <LoadingState className="text-left" />
      ) : settings.isError ? (
        <ErrorState message={settings.error.message} onRetry={() => void settings.refetch()} />
      ) : (
        <SettingsForm record={settings.data} />
      )}
    </div>
  );
}
