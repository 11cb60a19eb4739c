import { useState } from "react";
import { formatGhs } from "@money/format";
import { Badge } from "@ui/badge";
import type { Column } from "@ui/data-table";
import { DateInput, formatDate } from "@ui/date";
import { Label } from "@ui/input";
import { PAGE_SIZE } from "@ui/pager";
import {
  RecordListHeader,
  RecordListTable,
  RowActionsMenu,
  confirmAndDelete,
} from "@ui/record-list";
import { SearchInput } from "@ui/search-input";
import { Select } from "@ui/select";
import { useNavigate } from "react-router";
import { usePaymentList, useVoidPayment, type PaymentRow } from "./payment-data";
import { paymentMethodLabel } from "./payment-ledger";

const DIRECTIONS = [
  { value: "all", label: "All directions" },
  { value: "In", label: "In" },
  { value: "Out", label: "Out" },
];

/** "/payments": every payment in and out, newest first, with search, direction and dates. */
export function PaymentListPage() {
  const navigate = useNavigate();
  const [page, setPage] = useState(1);
  const [search, setSearch] = useState("");
  const [direction, setDirection] = useState("all");
  const [fromDate, setFromDate] = useState("");
  const [toDate, setToDate] = useState("");
  const payments = usePaymentList({
    page,
    pageSize: PAGE_SIZE,
    ...(search ? { search } : {}),
    ...(direction === "all" ? {} : { direction }),
    ...(fromDate ? { fromDate } : {}),
    ...(toDate ? { toDate } : {}),
  });
  const voidPayment = useVoidPayment();
  const openInvoice = (p: PaymentRow) => {
    if (p.invoiceId) void navigate(`/invoices/${encodeURIComponent(p.invoiceId)}`);
  };

  const columns: Column<PaymentRow>[] = [
    { key: "date", header: "Date", cell: (p) => formatDate(p.paymentDate) },
    {
      key: "direction",
      header: "Direction",
      cell: (p) => (
        <Badge variant={p.direction === "Out" ? "destructive" : "success"}>{p.direction}</Badge>
      ),
    },
    { key: "party", header: "Party", cell: (p) => p.partyName || "-" },
    { key: "invoice", header: "Invoice #", cell: (p) => p.invoiceNumber || "-" },
    { key: "account", header: "Account", cell: (p) => p.accountName || "-" },
    { key: "method", header: "Method", cell: (p) => paymentMethodLabel(p.paymentMethod) },
    {
      key: "amount",
      header: "Amount",
      align: "right",
      cell: (p) => <span className="tabular-nums">{formatGhs(p.amountPesewas)}</span>,
    },
    {
      key: "actions",
      header: "",
      align: "right",
      cell: (p) => (
        <RowActionsMenu
          name={`payment of ${formatGhs(p.amountPesewas)}`}
          onView={() => openInvoice(p)}
          deleteLabel="Void"
          onDelete={() =>
            void confirmAndDelete(voidPayment, {
              id: p.id,
              title: "Void this payment? This cannot be undone.",
              confirmText: "Void",
              deleted: "Payment voided",
              after: () => payments.refetch(),
            })
          }
        />
      ),
    },
  ];

  const restart =
    <T,>(set: (value: T) => void) =>
    (value: T) => {
      set(value);
      setPage(1);
    };

  return (
    <div className="flex flex-col gap-4">
      <RecordListHeader title="Payments" />
      <div className="flex flex-wrap items-end gap-2">
        <SearchInput
          value={search}
          placeholder="Search payments..."
          onSearch={restart(setSearch)}
        />
        <Select
          aria-label="Direction"
          className="w-40"
          value={direction}
          options={DIRECTIONS}
          onValueChange={restart(setDirection)}
        />
        <div className="flex flex-col gap-1">
          <Label htmlFor="payments-from">From date</Label>
          <DateInput id="payments-from" value={fromDate} onValueChange={restart(setFromDate)} />
        </div>
        <div className="flex flex-col gap-1">
          <Label htmlFor="payments-to">To date</Label>
          <DateInput id="payments-to" value={toDate} onValueChange={restart(setToDate)} />
        </div>
      </div>
      <RecordListTable
        columns={columns}
        query={payments}
        rowKey={(p) => p.id}
        empty="No payments found."
        onRowClick={openInvoice}
        onPageChange={setPage}
      />
    </div>
  );
}
