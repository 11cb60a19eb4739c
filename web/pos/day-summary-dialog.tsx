import { useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { formatGhs } from "@money/format";
import { Dialog, DialogContent, DialogHeader, DialogTitle } from "@ui/dialog";
import { DateInput, todayUtc } from "@ui/date";
import { fetchDaySummary } from "./pos-service";

function Row({ label, amount }: { label: string; amount: number | string }) {
  return (
    <div className="flex justify-between">
      <span>{label}</span>
      <span>{typeof amount === "number" ? formatGhs(amount) : amount}</span>
    </div>
  );
}

export function DaySummaryDialog({
  open,
  onOpenChange,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const [date, setDate] = useState(todayUtc());
  const summary = useQuery({
    queryKey: ["pos-day-summary", date],
    queryFn: () => fetchDaySummary(date),
    enabled: open,
  });
  const s = summary.data;
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Day Summary</DialogTitle>
        </DialogHeader>
        <label className="text-sm">
          Date
          <DateInput value={date} onValueChange={setDate} />
        </label>
        {summary.isLoading && <p>Loading...</p>}
        {summary.error && <p className="text-destructive">{summary.error.message}</p>}
        {s && (
          <div className="flex flex-col gap-1 text-sm">
            <Row label="Total Transactions" amount={String(s.totalTransactions)} />
            <Row label="Total Sales" amount={s.totalSalesPesewas} />
            <h3 className="mt-2 font-medium">Payment Breakdown</h3>
            {s.cashPesewas > 0 && <Row label="Cash" amount={s.cashPesewas} />}
            {s.momoMoneyPesewas > 0 && <Row label="Mobile Money" amount={s.momoMoneyPesewas} />}
            {s.cardPesewas > 0 && <Row label="Card" amount={s.cardPesewas} />}
            {s.otherPesewas > 0 && <Row label="Other" amount={s.otherPesewas} />}
            <Row label="Total VAT Collected" amount={s.totalVatPesewas} />
          </div>
        )}
      </DialogContent>
    </Dialog>
  );
}
