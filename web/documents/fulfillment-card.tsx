import { Badge } from "@ui/badge";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { cn } from "@ui/cn";
import { FULFILLMENT_LABELS, fulfillmentBadge, type DocumentRecord } from "./document-model";

/** How far a line is fulfilled, in percent of what was ordered (0 when nothing was ordered). */
export function fulfilledPercent(fulfilled: number, ordered: number): number {
  return ordered > 0 ? Math.min(100, (fulfilled / ordered) * 100) : 0;
}

/** Per line, how much has been collected or delivered, from the document's own lines. */
export function FulfillmentCard({ document: d }: { document: DocumentRecord }) {
  if (!d.requiresFulfillment || d.status === "Draft" || d.status === "Void") return null;
  return (
    <Card>
      <CardHeader className="flex flex-row items-center justify-between">
        <CardTitle>Fulfillment</CardTitle>
        <Badge variant={fulfillmentBadge(d.fulfillmentStatus)}>
          {FULFILLMENT_LABELS[d.fulfillmentStatus] ?? "Unfulfilled"}
        </Badge>
      </CardHeader>
      <CardContent className="flex flex-col gap-3">
        {d.lineItems.map((line) => {
          const percent = fulfilledPercent(line.quantityFulfilled, line.quantity);
          return (
            <div key={line.id} className="flex flex-col gap-1 text-sm">
              <div className="flex justify-between">
                <span>{line.description}</span>
                <span className="tabular-nums">
                  {line.quantityFulfilled}/{line.quantity}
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
      </CardContent>
    </Card>
  );
}
