import type { LucideIcon } from "lucide-react";
import { formatGhs } from "@money/format";
import { Card } from "@ui/card";
import { cn } from "@ui/cn";

/** How a dashboard figure is drawn: its label, the field that holds it, an icon and its colours. */
export interface FigureSpec<Field extends string> {
  label: string;
  field: Field;
  icon: LucideIcon;
  /** Tailwind colour classes of the icon. */
  tone: string;
}

/** One labelled figure: an amount in cedis, or a count. */
export function FigureCard({
  label,
  value,
  kind = "money",
  icon: Icon,
  tone,
}: {
  label: string;
  value: number;
  kind?: "money" | "count";
  icon: LucideIcon;
  /** Tailwind colour classes of the icon. */
  tone: string;
}) {
  return (
    <Card role="group" aria-label={label} className="flex items-start justify-between gap-3 p-4">
      <div className="min-w-0 space-y-1">
        <p className="text-sm text-muted-foreground">{label}</p>
        <p data-figure className="truncate text-xl font-semibold tabular-nums">
          {kind === "money" ? formatGhs(value) : value}
        </p>
      </div>
      <span className={cn("rounded-lg p-2", tone)}>
        <Icon aria-hidden className="size-5" />
      </span>
    </Card>
  );
}

export function FigurePlaceholder() {
  return (
    <Card aria-hidden className="space-y-2 p-4">
      <div className="h-4 w-32 animate-pulse rounded bg-muted" />
      <div className="h-6 w-24 animate-pulse rounded bg-muted" />
    </Card>
  );
}
