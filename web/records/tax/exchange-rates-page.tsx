import { useState } from "react";
import { CURRENCIES, HOME_CURRENCY } from "@money/format";
import { Button } from "@ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@ui/card";
import { DataTable, type Column } from "@ui/data-table";
import { DateInput, todayUtc } from "@ui/date";
import { FormField } from "@ui/form-field";
import { Input } from "@ui/input";
import { Select } from "@ui/select";
import { notify } from "@ui/toaster";
import { useExchangeRates, useSetExchangeRate, type ExchangeRate } from "./tax-data";
import { exchangeRateRequest, type ExchangeRateForm } from "./tax-forms";

const FOREIGN_CURRENCIES = CURRENCIES.filter((c) => c.code !== HOME_CURRENCY).map((c) => ({
  value: c.code,
  label: `${c.code} - ${c.name}`,
}));

const emptyForm = (): ExchangeRateForm => ({
  fromCurrencyCode: "",
  rate: "",
  effectiveDate: todayUtc(),
  source: "",
});

const columns: Column<ExchangeRate>[] = [
  { key: "from", header: "From", cell: (r) => r.fromCurrencyCode },
  { key: "to", header: "To", cell: (r) => r.toCurrencyCode },
  { key: "rate", header: "Rate", cell: (r) => r.rate, align: "right" },
  { key: "date", header: "Effective Date", cell: (r) => r.effectiveDate },
  { key: "source", header: "Source", cell: (r) => r.source || "-" },
];

/** "/settings/exchange-rates": set a rate from a foreign currency to GHS, and the rates so far. */
export function ExchangeRatesPage() {
  const rates = useExchangeRates();
  const save = useSetExchangeRate();
  const [form, setForm] = useState(emptyForm);
  const change = (patch: Partial<ExchangeRateForm>) => setForm((f) => ({ ...f, ...patch }));

  const submit = () => {
    const checked = exchangeRateRequest(form);
    if (!checked.ok) {
      notify.error(checked.error);
      return;
    }
    save.mutate(checked.request, {
      onSuccess: () => {
        notify.success("Exchange rate saved");
        setForm(emptyForm());
      },
      onError: (error) => notify.error(error.message),
    });
  };

  return (
    <div className="flex flex-col gap-6">
      <h1 className="text-2xl font-semibold">Exchange Rates</h1>
      <Card>
        <CardHeader>
          <CardTitle>Set Exchange Rate</CardTitle>
          <CardDescription>
            Define a conversion rate from a foreign currency to Ghana Cedi (GHS).
          </CardDescription>
        </CardHeader>
        <CardContent>
          <form
            className="grid gap-4 sm:grid-cols-2"
            onSubmit={(event) => {
              event.preventDefault();
              submit();
            }}
          >
            <FormField id="rate-from" label="From Currency">
              <Select
                id="rate-from"
                value={form.fromCurrencyCode || undefined}
                onValueChange={(v) => change({ fromCurrencyCode: v })}
                options={FOREIGN_CURRENCIES}
                placeholder="Select currency"
              />
            </FormField>
            <FormField id="rate-to" label="To Currency">
              <Input id="rate-to" value={HOME_CURRENCY} disabled />
            </FormField>
            <FormField id="rate-value" label="Rate">
              <Input
                id="rate-value"
                type="number"
                step="any"
                min="0"
                placeholder="e.g. 15.50"
                value={form.rate}
                onChange={(e) => change({ rate: e.target.value })}
              />
            </FormField>
            <FormField id="rate-date" label="Effective Date">
              <DateInput
                id="rate-date"
                value={form.effectiveDate}
                onValueChange={(v) => change({ effectiveDate: v })}
              />
            </FormField>
            <FormField id="rate-source" label="Source (optional)" className="sm:col-span-2">
              <Input
                id="rate-source"
                placeholder="e.g. Bank of Ghana"
                value={form.source}
                onChange={(e) => change({ source: e.target.value })}
              />
            </FormField>
            <div className="sm:col-span-2">
              <Button type="submit" disabled={save.isPending}>
                {save.isPending ? "Saving..." : "Save"}
              </Button>
            </div>
          </form>
        </CardContent>
      </Card>
      <DataTable
        columns={columns}
        rows={rates.data}
        rowKey={(r) => r.id}
        isLoading={rates.isLoading}
        error={rates.error?.message ?? null}
        onRetry={() => void rates.refetch()}
        empty="No exchange rates configured. Add your first rate above!"
      />
    </div>
  );
}
