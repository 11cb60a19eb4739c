import { formatCurrency, formatGhs } from "@money/format";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { cn } from "@ui/cn";
import { DataTable, type Column } from "@ui/data-table";
import { formatDate } from "@ui/date";
import type { DocumentPayment } from "../document-model";
import { paymentMethodLabel } from "./payment-ledger";

function AmountCell({ payment: p }: { payment: DocumentPayment }) {
  const gain = p.exchangeGainLossPesewas ?? 0;
  return (
    <div className="flex flex-col items-end tabular-nums">
      <span>{formatGhs(p.amountPesewas)}</span>
      {p.foreignAmountMinorUnits !== undefined && p.currencyCode && (
        <span className="text-xs text-muted-foreground">
          {formatCurrency(p.foreignAmountMinorUnits, p.currencyCode)} @ {p.exchangeRate ?? "-"}
        </span>
      )}
      {gain !== 0 && (
        <span
          className={cn(
            "text-xs",
            gain > 0 ? "text-green-700 dark:text-green-400" : "text-destructive",
          )}
        >
          {gain > 0 ? "+" : "-"}
          {formatGhs(Math.abs(gain))} gain/loss
        </span>
      )}
    </div>
  );
}

/** The document's payments, shown when there is at least one. */
export function DocumentPaymentsCard({ payments }: { payments: readonly DocumentPayment[] }) {
  if (payments.length === 0) return null;
  const columns: Column<DocumentPayment>[] = [
    { key: "date", header: "Date", cell: (p) => formatDate(p.paymentDate) },
    { key: "method", header: "Method", cell: (p) => paymentMethodLabel(p.paymentMethod) },
    { key: "reference", header: "Reference", cell: (p) => p.referenceNumber || "-" },
    { key: "amount", header: "Amount", align: "right", cell: (p) => <AmountCell payment={p} /> },
  ];
  return (
    <Card>
      <CardHeader>
        <CardTitle>Payments</CardTitle>
      </CardHeader>
      <CardContent className="p-0">
        <DataTable columns={columns} rows={payments} rowKey={(p) => p.id} />
      </CardContent>
    </Card>
  );
}
