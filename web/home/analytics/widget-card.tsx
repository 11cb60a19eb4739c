import type { ReactNode } from "react";
import { formatGhs } from "@money/format";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { cn } from "@ui/cn";

export const OFFLINE_ANALYTICS_MESSAGE = "Connect to the internet to view analytics.";

interface WidgetQuery<T> {
  data: T | undefined;
  isError: boolean;
}

interface WidgetCardProps<T> {
  title: string;
  /** The title the failure card shows, when it differs from `title`. */
  failureTitle?: string;
  query: WidgetQuery<T>;
  /** The placeholder's height in pixels while the answer is awaited. */
  placeholderHeight?: number;
  className?: string;
  children: (data: T) => ReactNode;
}

/**
 * One widget of the analytics page: its title over its content, a placeholder while its call is
 * under way, and its own failure card when the call fails, whatever the other widgets do.
 */
export function WidgetCard<T>({
  title,
  failureTitle,
  query,
  placeholderHeight = 250,
  className,
  children,
}: WidgetCardProps<T>) {
  const failed = query.isError;
  return (
    <Card className={cn("min-w-0", className)} data-widget={title}>
      <CardHeader>
        <CardTitle>{failed ? (failureTitle ?? title) : title}</CardTitle>
      </CardHeader>
      <CardContent>
        {failed ? (
          <p className="py-8 text-center text-sm text-muted-foreground">
            {OFFLINE_ANALYTICS_MESSAGE}
          </p>
        ) : query.data === undefined ? (
          <div
            aria-label="Loading"
            className="animate-pulse rounded-md bg-muted"
            style={{ height: placeholderHeight }}
          />
        ) : (
          children(query.data)
        )}
      </CardContent>
    </Card>
  );
}

/** A message in place of an empty chart. */
export function EmptyChart({ text }: { text: string }) {
  return <p className="py-8 text-center text-sm text-muted-foreground">{text}</p>;
}

interface TooltipEntry {
  name?: unknown;
  dataKey?: unknown;
  color?: string;
  payload?: unknown;
}

interface MoneyTooltipProps {
  active?: boolean;
  label?: unknown;
  payload?: readonly TooltipEntry[];
}

/** The exact amount of a series at a point: `<dataKey>Pesewas` on the chart's row. */
function pesewasOf(entry: TooltipEntry): number | undefined {
  const row = entry.payload;
  if (typeof row !== "object" || row === null || typeof entry.dataKey !== "string") return;
  const value: unknown = (row as Record<string, unknown>)[`${entry.dataKey}Pesewas`];
  return typeof value === "number" ? value : undefined;
}

/** The charts' tooltip: each series at the point in the money format, from its pesewas. */
export function MoneyTooltip({ active, label, payload }: MoneyTooltipProps) {
  if (!active || !payload?.length) return null;
  const lines = payload.flatMap((entry) => {
    const pesewas = pesewasOf(entry);
    return pesewas === undefined ? [] : [{ entry, pesewas }];
  });
  if (lines.length === 0) return null;
  const rowLabel = fullLabel(payload[0]?.payload) ?? String(label ?? "");
  return (
    <div className="rounded-md border border-border bg-card px-3 py-2 text-sm text-card-foreground shadow-md">
      {rowLabel && <p className="mb-1 font-medium">{rowLabel}</p>}
      {lines.map(({ entry, pesewas }) => (
        <p key={String(entry.dataKey)} className="flex items-center gap-2">
          <span className="size-2 rounded-full" style={{ backgroundColor: entry.color }} />
          <span>
            {String(entry.name)}: {formatGhs(pesewas)}
          </span>
        </p>
      ))}
    </div>
  );
}

/** A bar's whole name, when the axis shows it cut short. */
function fullLabel(row: unknown): string | undefined {
  if (typeof row !== "object" || row === null) return;
  const value: unknown = (row as Record<string, unknown>).fullName;
  return typeof value === "string" ? value : undefined;
}
