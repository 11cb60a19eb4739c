import type { ReactNode } from "react";
import { Link } from "react-router";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";

/** A titled panel of the dashboard, with an optional "View all" link at the right. */
export function DashboardPanel({
  title,
  badge,
  viewAll,
  children,
}: {
  title: string;
  badge?: ReactNode;
  viewAll?: string;
  children: ReactNode;
}) {
  return (
    <Card role="region" aria-label={title}>
      <CardHeader className="flex-row items-center justify-between gap-2 space-y-0 pb-3">
        <div className="flex items-center gap-2">
          <CardTitle className="text-base">{title}</CardTitle>
          {badge}
        </div>
        {viewAll && (
          <Button asChild variant="ghost" size="sm">
            <Link to={viewAll}>View all</Link>
          </Button>
        )}
      </CardHeader>
      <CardContent className="px-3 pb-3">{children}</CardContent>
    </Card>
  );
}

/** Grey blocks in the place of a panel's rows while the first read runs. */
export function PanelPlaceholder({ rows = 5 }: { rows?: number }) {
  return (
    <div aria-hidden className="space-y-2 px-3 py-2">
      {Array.from({ length: rows }, (_, i) => (
        <div key={i} className="h-6 animate-pulse rounded bg-muted" />
      ))}
    </div>
  );
}
