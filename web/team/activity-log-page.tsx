import { useState } from "react";
import { Badge } from "@ui/badge";
import { Card, CardContent } from "@ui/card";
import { DataTable, type Column } from "@ui/data-table";
import { DateInput, formatDateTime } from "@ui/date";
import { Label } from "@ui/input";
import { useAuditLog } from "./team-queries";
import { actionLabel, type ActivityEntry } from "./team-service";

const pad = (n: number) => String(n).padStart(2, "0");

/** The first and the last day of the current month on the local calendar. */
export function currentMonth(now: Date = new Date()): { from: string; to: string } {
  const year = now.getFullYear();
  const month = now.getMonth();
  const last = new Date(year, month + 1, 0).getDate();
  return {
    from: `${year}-${pad(month + 1)}-01`,
    to: `${year}-${pad(month + 1)}-${pad(last)}`,
  };
}

const COLUMNS: Column<ActivityEntry>[] = [
  {
    key: "date",
    header: "Date",
    className: "whitespace-nowrap",
    cell: (e) => formatDateTime(e.createdAt),
  },
  { key: "user", header: "User", cell: (e) => e.actorName },
  {
    key: "action",
    header: "Action",
    cell: (e) => <Badge variant="outline">{actionLabel(e.action)}</Badge>,
  },
  {
    key: "details",
    header: "Details",
    // Takes the width left and cuts the text to one line.
    className: "w-full max-w-0",
    cell: (e) => (
      <span className="block truncate" title={e.details ?? undefined}>
        {e.details || "-"}
      </span>
    ),
  },
];

/** "/settings/audit-log": what the members did in the chosen period, newest first. */
export function ActivityLogPage() {
  const [period, setPeriod] = useState(currentMonth);
  const log = useAuditLog({ fromDate: period.from, toDate: period.to, pageSize: 100 });

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-end justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold">Activity Log</h1>
          <p className="text-sm text-muted-foreground">
            Track all actions performed in this business
          </p>
        </div>
        <div className="flex items-end gap-2">
          <div className="flex flex-col gap-1">
            <Label htmlFor="activity-from">From</Label>
            <DateInput
              id="activity-from"
              value={period.from}
              onValueChange={(from) => from && setPeriod((p) => ({ ...p, from }))}
            />
          </div>
          <div className="flex flex-col gap-1">
            <Label htmlFor="activity-to">To</Label>
            <DateInput
              id="activity-to"
              value={period.to}
              onValueChange={(to) => to && setPeriod((p) => ({ ...p, to }))}
            />
          </div>
        </div>
      </div>
      <Card>
        <CardContent className="p-0">
          <DataTable
            columns={COLUMNS}
            rows={log.data}
            rowKey={(e) => e.id}
            isLoading={log.isPending}
            error={log.isError ? log.error.message : null}
            onRetry={() => void log.refetch()}
            empty="No activity found for this date range."
          />
        </CardContent>
      </Card>
    </div>
  );
}
