import { formatGhs } from "@money/format";
import { Badge } from "@ui/badge";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { cn } from "@ui/cn";
import { DataTable, type Column } from "@ui/data-table";
import type { OnlineTransaction } from "./online-payment-data";
import { providerLabel } from "./online-payment-rules";

const STATUS_TONES: Record<string, string> = {
  Pending: "bg-yellow-100 text-yellow-800",
  Success: "bg-green-100 text-green-800",
  Failed: "bg-red-100 text-red-800",
  Abandoned: "bg-muted text-muted-foreground",
  Expired: "bg-amber-100 text-amber-800",
};

export function TransactionStatus({ transaction: t }: { transaction: OnlineTransaction }) {
  return (
    <span className="flex flex-col gap-0.5">
      <Badge variant="outline" className={cn("border-transparent", STATUS_TONES[t.status])}>
        {t.status}
      </Badge>
      {t.failureReason && <span className="text-xs text-muted-foreground">{t.failureReason}</span>}
    </span>
  );
}

const columns: Column<OnlineTransaction>[] = [
  {
    key: "date",
    header: "Date",
    cell: (t) => (t.initiatedAt ? new Date(t.initiatedAt).toLocaleDateString() : "-"),
  },
  { key: "type", header: "Type", cell: (t) => providerLabel(t.provider) },
  {
    key: "detail",
    header: "Detail",
    cell: (t) => (t.provider === "card" ? "—" : (t.customerPhone ?? "—")),
  },
  { key: "reference", header: "Reference", cell: (t) => t.reference.slice(-12) },
  { key: "status", header: "Status", cell: (t) => <TransactionStatus transaction={t} /> },
  { key: "amount", header: "Amount", align: "right", cell: (t) => formatGhs(t.amountPesewas) },
];

/** "Payment Transactions" of a sale invoice, when it has any. */
export function TransactionsCard({ transactions }: { transactions: readonly OnlineTransaction[] }) {
  if (transactions.length === 0) return null;
  return (
    <Card>
      <CardHeader>
        <CardTitle>Payment Transactions</CardTitle>
      </CardHeader>
      <CardContent className="p-0">
        <DataTable columns={columns} rows={transactions} rowKey={(t) => t.id} />
      </CardContent>
    </Card>
  );
}

/** The first three transactions, as the waiting dialogs show them. */
export function WaitingList({ transactions }: { transactions: readonly OnlineTransaction[] }) {
  return (
    <ul className="flex flex-col gap-1 text-sm">
      {transactions.slice(0, 3).map((t) => (
        <li key={t.id} className="flex items-center justify-between gap-2">
          <span className="tabular-nums">{formatGhs(t.amountPesewas)}</span>
          <TransactionStatus transaction={t} />
        </li>
      ))}
    </ul>
  );
}
