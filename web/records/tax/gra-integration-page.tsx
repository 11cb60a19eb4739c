import { useState } from "react";
import { formatGhs } from "@money/format";
import { Badge } from "@ui/badge";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { DateInput } from "@ui/date";
import { FormField } from "@ui/form-field";
import { Input } from "@ui/input";
import { LoadingState } from "@ui/states";
import { notify } from "@ui/toaster";
import { useValidateTin, useVatReturn, type TinAnswer, type VatReturn } from "./tax-data";

/** "/tax/gra": TIN validation, the VAT return figures of a period, and e-invoicing's status. */
export function GraIntegrationPage() {
  return (
    <div className="flex flex-col gap-6">
      <h1 className="text-2xl font-semibold">GRA Integration</h1>
      <TinValidationCard />
      <VatReturnCard />
      <Card>
        <CardHeader>
          <CardTitle>E-Invoice Status</CardTitle>
        </CardHeader>
        <CardContent>
          <p className="text-muted-foreground">
            E-invoicing will be available when GRA API is ready.
          </p>
        </CardContent>
      </Card>
    </div>
  );
}

function TinValidationCard() {
  const [tin, setTin] = useState("");
  const [answer, setAnswer] = useState<TinAnswer | null>(null);
  const validate = useValidateTin();

  const submit = () => {
    const trimmed = tin.trim();
    if (trimmed === "") {
      notify.error("Please enter a TIN");
      return;
    }
    validate.mutate(trimmed, {
      onSuccess: (result) => {
        setAnswer(result);
        if (result.isValid) notify.success("TIN is valid");
        else notify.error("TIN is not valid");
      },
      onError: (error) => notify.error(error.message),
    });
  };

  return (
    <Card>
      <CardHeader>
        <CardTitle>TIN Validation</CardTitle>
      </CardHeader>
      <CardContent className="flex flex-col gap-4">
        <div className="flex flex-wrap items-end gap-2">
          <FormField id="tin" label="Taxpayer Identification Number" className="min-w-64 flex-1">
            <Input
              id="tin"
              placeholder="Enter TIN to validate"
              value={tin}
              onChange={(e) => setTin(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === "Enter") submit();
              }}
            />
          </FormField>
          <Button onClick={submit} disabled={validate.isPending}>
            {validate.isPending ? "Validating..." : "Validate"}
          </Button>
        </div>
        {answer && (
          <dl className="grid grid-cols-[max-content_1fr] gap-x-4 gap-y-1 text-sm">
            <dt className="text-muted-foreground">TIN:</dt>
            <dd className="flex items-center gap-2">
              {answer.tin}
              <Badge variant={answer.isValid ? "default" : "secondary"}>
                {answer.isValid ? "Valid" : "Invalid"}
              </Badge>
            </dd>
            {answer.businessName && (
              <>
                <dt className="text-muted-foreground">Business Name:</dt>
                <dd>{answer.businessName}</dd>
              </>
            )}
            {answer.registrationDate && (
              <>
                <dt className="text-muted-foreground">Registration Date:</dt>
                <dd>{answer.registrationDate}</dd>
              </>
            )}
          </dl>
        )}
      </CardContent>
    </Card>
  );
}

function VatReturnCard() {
  const [startDate, setStartDate] = useState("");
  const [endDate, setEndDate] = useState("");
  const [period, setPeriod] = useState<{ startDate: string; endDate: string } | null>(null);
  const figures = useVatReturn(period);

  const generate = () => {
    if (startDate === "" || endDate === "") {
      notify.error("Please select both start and end dates");
      return;
    }
    setPeriod({ startDate, endDate });
  };

  return (
    <Card>
      <CardHeader>
        <CardTitle>VAT Return Export</CardTitle>
      </CardHeader>
      <CardContent className="flex flex-col gap-4">
        <div className="flex flex-wrap items-end gap-4">
          <FormField id="vat-start" label="Start Date">
            <DateInput id="vat-start" value={startDate} onValueChange={setStartDate} />
          </FormField>
          <FormField id="vat-end" label="End Date">
            <DateInput id="vat-end" value={endDate} onValueChange={setEndDate} />
          </FormField>
          <Button onClick={generate}>Generate</Button>
        </div>
        {period && figures.isLoading && <LoadingState />}
        {period && !figures.isLoading && !figures.data && (
          <p className="text-muted-foreground">
            {figures.error?.message ?? "No VAT return data available for the selected period."}
          </p>
        )}
        {period && figures.data && <VatReturnTable figures={figures.data} />}
      </CardContent>
    </Card>
  );
}

function VatReturnTable({ figures }: { figures: VatReturn }) {
  const rows: [string, string][] = [
    ["Period", `${figures.periodStart} to ${figures.periodEnd}`],
    ["Output VAT", formatGhs(figures.outputVatPesewas)],
    ["Input VAT", formatGhs(figures.inputVatPesewas)],
    ["Net VAT", formatGhs(figures.netVatPesewas)],
    ["NHIL", formatGhs(figures.nhilPesewas)],
    ["GETFund Levy", formatGhs(figures.getfundPesewas)],
    ["COVID-19 Health Recovery Levy", formatGhs(figures.covidLevyPesewas)],
  ];
  return (
    <table className="w-full max-w-xl text-sm" aria-label="VAT return">
      <thead>
        <tr className="border-b border-border text-left">
          <th className="py-2">Item</th>
          <th className="py-2 text-right">Amount</th>
        </tr>
      </thead>
      <tbody>
        {rows.map(([item, amount]) => (
          <tr key={item} className="border-b border-border">
            <td className="py-2">{item}</td>
            <td className="py-2 text-right">{amount}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
