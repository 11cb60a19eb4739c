import { ArrowLeftIcon } from "lucide-react";
import type { ReactNode } from "react";
import { useNavigate, useParams } from "react-router";
import { formatGhs } from "@money/format";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { DataTable, type Column } from "@ui/data-table";
import { formatDate } from "@ui/date";
import { FigureCard } from "@ui/record-list";
import { LoadingState } from "@ui/states";
import { RichText } from "@documents/rich-text";
import { useRecurringActions } from "@documents/recurring/recurring-actions";
import { recurringPath } from "@documents/recurring/recurring-list-page";
import {
  lineNetPesewas,
  type RecurringInvoice,
  type RecurringLine,
} from "@documents/recurring/recurring-model";
import { useRecurringInvoice } from "@documents/recurring/recurring-service";
import { RecurringStatusBadge } from "@documents/recurring/recurring-status";

const TAX_LABELS: Record<string, string> = {
  Standard: "Standard",
  ZeroRated: "Zero Rated",
  Exempt: "Exempt",
};

const LINE_COLUMNS: Column<RecurringLine>[] = [
  { key: "description", header: "Description", cell: (l) => l.description || "-" },
  { key: "qty", header: "Qty", align: "right", cell: (l) => l.quantity },
  {
    key: "price",
    header: "Unit Price",
    align: "right",
    cell: (l) => formatGhs(l.unitPricePesewas),
  },
  {
    key: "discount",
    header: "Discount",
    align: "right",
    cell: (l) => formatGhs(l.discountPesewas),
  },
  { key: "tax", header: "Tax", cell: (l) => TAX_LABELS[l.taxRate] ?? l.taxRate },
  { key: "total", header: "Total", align: "right", cell: (l) => formatGhs(lineNetPesewas(l)) },
];

/** "/recurring-invoices/:id": the template, its schedule and what it has issued. */
export function RecurringViewPage() {
  const { id = "" } = useParams();
  const navigate = useNavigate();
  const template = useRecurringInvoice(id);
  if (template.isLoading) return <LoadingState text="Loading recurring invoice..." />;
  if (!template.data) {
    return (
      <div className="flex flex-col items-center gap-4 py-10">
        <p className="text-lg font-medium">Recurring invoice not found</p>
        <Button variant="outline" onClick={() => void navigate(-1)}>
          <ArrowLeftIcon />
          Go Back
        </Button>
      </div>
    );
  }
  return <RecurringView template={template.data} />;
}

function Detail({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex justify-between gap-4 text-sm">
      <span className="text-muted-foreground">{label}</span>
      <span>{children}</span>
    </div>
  );
}

function RichTextCard({ title, html }: { title: string; html: string | undefined }) {
  if (!html) return null;
  return (
    <Card>
      <CardHeader>
        <CardTitle>{title}</CardTitle>
      </CardHeader>
      <CardContent>
        <RichText html={html} />
      </CardContent>
    </Card>
  );
}

function RecurringView({ template: t }: { template: RecurringInvoice }) {
  const navigate = useNavigate();
  const actions = useRecurringActions("/recurring-invoices");
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div className="flex items-center gap-2">
          <Button
            variant="ghost"
            size="icon"
            aria-label="Back"
            onClick={() => void navigate("/recurring-invoices")}
          >
            <ArrowLeftIcon />
          </Button>
          <h1 className="text-2xl font-semibold">Recurring Invoice</h1>
          <span className="text-muted-foreground">{t.partyName}</span>
          <RecurringStatusBadge active={t.isActive} />
        </div>
        <div className="flex flex-wrap gap-2">
          <Button onClick={() => void navigate(`${recurringPath(t.id)}/edit`)}>Edit</Button>
          <Button
            variant="outline"
            disabled={actions.busy}
            onClick={() => actions.run(t.isActive ? "pause" : "resume", t.id)}
          >
            {t.isActive ? "Pause" : "Resume"}
          </Button>
          <Button
            variant="destructive"
            disabled={actions.busy}
            onClick={() => actions.run("delete", t.id)}
          >
            Delete
          </Button>
        </div>
      </div>
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        <FigureCard label="Day of Month">{t.dayOfMonth}</FigureCard>
        <FigureCard label="Next Run">{t.nextRunDate ? formatDate(t.nextRunDate) : "-"}</FigureCard>
        <FigureCard label="Invoices Generated">{t.invoicesGenerated}</FigureCard>
        <FigureCard label="Last Run">
          {t.lastRunDate ? formatDate(t.lastRunDate) : "Never"}
        </FigureCard>
      </div>
      <Card>
        <CardHeader>
          <CardTitle>Details</CardTitle>
        </CardHeader>
        <CardContent className="flex flex-col gap-2">
          <Detail label="Start Date">{formatDate(t.startDate)}</Detail>
          <Detail label="End Date">{t.endDate ? formatDate(t.endDate) : "No end date"}</Detail>
          <Detail label="Due Date">{`${t.dueDateDaysAfter} days after invoice`}</Detail>
          <Detail label="Amount">{formatGhs(t.totalPesewas)}</Detail>
        </CardContent>
      </Card>
      <Card>
        <CardHeader>
          <CardTitle>Line Items</CardTitle>
        </CardHeader>
        <CardContent className="p-0">
          <DataTable
            columns={LINE_COLUMNS}
            rows={t.lineItems}
            rowKey={(l) => l.id || `${l.description}-${l.quantity}`}
          />
        </CardContent>
      </Card>
      <RichTextCard title="Notes" html={t.notes} />
      <RichTextCard title="Terms & Conditions" html={t.termsAndConditions} />
    </div>
  );
}
