import { Trash2Icon } from "lucide-react";
import { useState } from "react";
import { Badge } from "@ui/badge";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { cn } from "@ui/cn";
import { confirm } from "@ui/confirm-dialog";
import { formatDate } from "@ui/date";
import { notify } from "@ui/toaster";
import { FULFILLMENT_LABELS, fulfillmentBadge, type DocumentRecord } from "../document-model";
import {
  useFulfillmentChanges,
  useFulfillmentSummary,
  type FulfillmentSummary,
} from "./fulfillment-data";
import { remainingOf, type FulfillmentLine } from "./fulfillment-form";
import { RecordFulfillmentDialog } from "./record-fulfillment-dialog";

/** How far a line is fulfilled, in percent of what was ordered (0 when nothing was ordered). */
export function fulfilledPercent(fulfilled: number, ordered: number): number {
  return ordered > 0 ? Math.min(100, (fulfilled / ordered) * 100) : 0;
}

function linesOf(
  document: DocumentRecord,
  summary: FulfillmentSummary | undefined,
): FulfillmentLine[] {
  if (summary) return summary.lineItems;
  return document.lineItems.map((line) => ({
    invoiceLineItemId: line.id,
    description: line.description,
    quantityOrdered: line.quantity,
    quantityFulfilled: line.quantityFulfilled,
  }));
}

/** Per line, how much has been collected or delivered; the history when the service gave it. */
export function FulfillmentCard({ document: d }: { document: DocumentRecord }) {
  const shown = d.requiresFulfillment && d.status !== "Draft" && d.status !== "Void";
  const summary = useFulfillmentSummary(d.id, shown);
  const { remove } = useFulfillmentChanges(d.id);
  const [recording, setRecording] = useState(false);
  if (!shown) return null;
  const lines = linesOf(d, summary.data);
  const status = summary.data?.fulfillmentStatus ?? d.fulfillmentStatus;

  const askDelete = async (fulfillmentId: string) => {
    const yes = await confirm({
      title: "Delete this fulfillment record? The fulfilled quantities will be reversed.",
      confirmText: "Delete",
      destructive: true,
    });
    if (!yes) return;
    remove.mutate(fulfillmentId, {
      onSuccess: () => notify.success("Fulfillment deleted"),
      onError: (error) => notify.error(error.message),
    });
  };

  return (
    <Card>
      <CardHeader className="flex flex-row items-center justify-between">
        <CardTitle>Fulfillment</CardTitle>
        <Badge variant={fulfillmentBadge(status)}>
          {FULFILLMENT_LABELS[status] ?? "Unfulfilled"}
        </Badge>
      </CardHeader>
      <CardContent className="flex flex-col gap-3">
        {lines.map((line) => {
          const percent = fulfilledPercent(line.quantityFulfilled, line.quantityOrdered);
          return (
            <div key={line.invoiceLineItemId} className="flex flex-col gap-1 text-sm">
              <div className="flex justify-between">
                <span>{line.description}</span>
                <span className="tabular-nums">
                  {line.quantityFulfilled}/{line.quantityOrdered}
                </span>
              </div>
              <div className="h-2 rounded bg-muted">
                <div
                  className={cn(
                    "h-2 rounded",
                    percent >= 100 ? "bg-green-600" : percent > 0 ? "bg-amber-500" : "",
                  )}
                  style={{ width: `${percent}%` }}
                />
              </div>
            </div>
          );
        })}
        {summary.data && summary.data.fulfillments.length > 0 && (
          <div className="flex flex-col gap-2 border-t border-border pt-3">
            <p className="text-sm font-medium">History</p>
            {summary.data.fulfillments.map((f, i) => (
              <div key={f.id} className="flex items-start justify-between gap-2 text-sm">
                <div className="flex flex-col gap-0.5">
                  <span className="font-medium">
                    #{i + 1} · {formatDate(f.fulfillmentDate)}
                  </span>
                  {f.lineItems.map((l) => (
                    <span key={l.id}>
                      {l.quantityFulfilled} × {l.description}
                    </span>
                  ))}
                  {f.collectedBy && (
                    <span className="text-muted-foreground">Collected by: {f.collectedBy}</span>
                  )}
                  {f.referenceNumber && (
                    <span className="text-muted-foreground">Ref: {f.referenceNumber}</span>
                  )}
                  {f.notes && <span className="text-muted-foreground">{f.notes}</span>}
                </div>
                <Button
                  variant="ghost"
                  size="icon"
                  aria-label="Delete fulfillment"
                  onClick={() => void askDelete(f.id)}
                >
                  <Trash2Icon />
                </Button>
              </div>
            ))}
          </div>
        )}
        {lines.some((line) => remainingOf(line) > 0) && (
          <Button variant="outline" className="self-start" onClick={() => setRecording(true)}>
            Record Collection / Delivery
          </Button>
        )}
      </CardContent>
      <RecordFulfillmentDialog
        invoiceId={d.id}
        lines={lines}
        open={recording}
        onOpenChange={setRecording}
      />
    </Card>
  );
}
