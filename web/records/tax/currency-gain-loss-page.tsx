import { useState } from "react";
import { formatCurrency, formatGhs } from "@money/format";
import { Card, CardContent } from "@ui/card";
import { cn } from "@ui/cn";
import { DataTable, type Column } from "@ui/data-table";
import { DateInput } from "@ui/date";
import { FormField } from "@ui/form-field";
import { LoadingState } from "@ui/states";
import { useGainLossReport, type GainLossReport } from "./tax-data";
import { lastThirtyDays } from "./tax-forms";

type Entry = GainLossReport["entries"][number];

/** Green at or above zero, red below. */
function signed(pesewas: number): string {
  return pesewas >= 0 ? "text-green-600" : "text-red-600";
}

const columns: Column<Entry>[] = [
  { key: "date", header: "Date", cell: (e) => e.date },
  { key: "party", header: "Party", cell: (e) => e.partyName ?? "-" },
  { key: "invoice", header: "Invoice #", cell: (e) => e.invoiceNumber ?? "-" },
  { key: "currency", header: "Currency", cell: (e) => e.currencyCode },
  {
    key: "foreign",
    header: "Foreign Amount",
    align: "right",
    cell: (e) => formatCurrency(e.foreignAmountMinorUnits, e.currencyCode),
  },
  {
    key: "invoiceRate",
    header: "Invoice Rate",
    align: "right",
    cell: (e) => e.invoiceRate.toFixed(4),
  },
  {
    key: "paymentRate",
    header: "Payment Rate",
    align: "right",
    cell: (e) => e.paymentRate.toFixed(4),
  },
  {
    key: "gainLoss",
    header: "Gain/Loss (GHS)",
    align: "right",
    cell: (e) => <span className={signed(e.gainLossPesewas)}>{formatGhs(e.gainLossPesewas)}</span>,
  },
];

/** "/reports/currency-gain-loss": realised gains and losses of foreign payments in a period. */
export function CurrencyGainLossPage() {
  const [range, setRange] = useState(() => lastThirtyDays());
  const report = useGainLossReport(range.from, range.to);

  return (
    <div className="flex flex-col gap-6">
      <h1 className="text-2xl font-semibold">Currency Gain/Loss</h1>
      <div className="flex flex-wrap gap-4">
        <FormField id="gain-loss-from" label="From">
          <DateInput
            id="gain-loss-from"
            value={range.from}
            onValueChange={(from) => setRange((r) => ({ ...r, from }))}
          />
        </FormField>
        <FormField id="gain-loss-to" label="To">
          <DateInput
            id="gain-loss-to"
            value={range.to}
            onValueChange={(to) => setRange((r) => ({ ...r, to }))}
          />
        </FormField>
      </div>
      {report.isLoading ? (
        <LoadingState />
      ) : !report.data ? (
        <p className="text-muted-foreground">
          {report.error?.message ?? "Select a date range to generate the report."}
        </p>
      ) : (
        <>
          <DataTable
            columns={columns}
            rows={report.data.entries}
            rowKey={(e) => e.id ?? `${e.date}-${e.invoiceNumber ?? ""}-${e.paymentRate}`}
            empty="No currency gain/loss entries found for this period."
          />
          <Card>
            <CardContent className="grid gap-2 pt-6 sm:grid-cols-3">
              <Figure label="Total Gains" pesewas={report.data.totalGainPesewas} />
              <Figure label="Total Losses" pesewas={report.data.totalLossPesewas} />
              <Figure label="Net Gain/Loss" pesewas={report.data.netGainLossPesewas} colour />
            </CardContent>
          </Card>
        </>
      )}
    </div>
  );
}

function Figure({ label, pesewas, colour }: { label: string; pesewas: number; colour?: boolean }) {
  return (
    <div>
      <p className="text-sm text-muted-foreground">{label}</p>
      <p className={cn("text-lg font-semibold", colour && signed(pesewas))}>{formatGhs(pesewas)}</p>
    </div>
  );
}
