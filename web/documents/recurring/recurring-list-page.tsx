import { EllipsisIcon } from "lucide-react";
import { useNavigate } from "react-router";
import { formatGhs } from "@money/format";
import { Button } from "@ui/button";
import { Card, CardContent } from "@ui/card";
import { DataTable, type Column } from "@ui/data-table";
import { formatDate } from "@ui/date";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "@ui/dropdown-menu";
import { RecordListHeader } from "@ui/record-list";
import { useRecurringActions } from "@documents/recurring/recurring-actions";
import type { RecurringInvoice } from "@documents/recurring/recurring-model";
import { useRecurringInvoices } from "@documents/recurring/recurring-service";
import { RecurringStatusBadge } from "@documents/recurring/recurring-status";

export const recurringPath = (id: string) => `/recurring-invoices/${encodeURIComponent(id)}`;

/** "/recurring-invoices": every template of the company. */
export function RecurringListPage() {
  const navigate = useNavigate();
  const list = useRecurringInvoices();
  const actions = useRecurringActions();

  const columns: Column<RecurringInvoice>[] = [
    { key: "customer", header: "Customer", cell: (r) => r.partyName || "-" },
    { key: "day", header: "Day of Month", cell: (r) => r.dayOfMonth },
    {
      key: "next",
      header: "Next Run",
      cell: (r) => (r.nextRunDate ? formatDate(r.nextRunDate) : "-"),
    },
    {
      key: "amount",
      header: "Amount",
      align: "right",
      cell: (r) => <span className="tabular-nums">{formatGhs(r.totalPesewas)}</span>,
    },
    { key: "status", header: "Status", cell: (r) => <RecurringStatusBadge active={r.isActive} /> },
    { key: "generated", header: "Generated", align: "right", cell: (r) => r.invoicesGenerated },
    {
      key: "actions",
      header: "",
      align: "right",
      cell: (r) => (
        <div onClick={(event) => event.stopPropagation()}>
          <DropdownMenu>
            <DropdownMenuTrigger asChild>
              <Button variant="ghost" size="icon" aria-label={`Actions for ${r.partyName}`}>
                <EllipsisIcon />
              </Button>
            </DropdownMenuTrigger>
            <DropdownMenuContent align="end">
              <DropdownMenuItem onSelect={() => void navigate(recurringPath(r.id))}>
                View
              </DropdownMenuItem>
              <DropdownMenuItem onSelect={() => void navigate(`${recurringPath(r.id)}/edit`)}>
                Edit
              </DropdownMenuItem>
              <DropdownMenuItem onSelect={() => actions.run(r.isActive ? "pause" : "resume", r.id)}>
                {r.isActive ? "Pause" : "Resume"}
              </DropdownMenuItem>
              <DropdownMenuItem variant="destructive" onSelect={() => actions.run("delete", r.id)}>
                Delete
              </DropdownMenuItem>
            </DropdownMenuContent>
          </DropdownMenu>
        </div>
      ),
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <RecordListHeader
        title="Recurring Invoices"
        newTo="/recurring-invoices/new"
        newLabel="New Recurring Invoice"
      />
      <Card>
        <CardContent className="p-0">
          <DataTable
            columns={columns}
            rows={list.data}
            rowKey={(r) => r.id}
            isLoading={list.isLoading}
            error={list.error?.message ?? null}
            onRetry={() => void list.refetch()}
            empty="No recurring invoices yet. Create your first one!"
            onRowClick={(r) => void navigate(recurringPath(r.id))}
          />
        </CardContent>
      </Card>
    </div>
  );
}
