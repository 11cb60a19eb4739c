import {
  ArrowDownLeftIcon,
  ArrowUpRightIcon,
  HandCoinsIcon,
  ReceiptIcon,
  ShoppingBagIcon,
  TrendingUpIcon,
  TriangleAlertIcon,
} from "lucide-react";
import { Link } from "react-router";
import { Button } from "@ui/button";
import { ErrorState } from "@ui/states";
import { useDashboard } from "./dashboard-data";
import type { DashboardFigures } from "./dashboard-queries";
import { FigureCard, FigurePlaceholder, type FigureSpec } from "./figure-card";
import { LowStockAlerts } from "./low-stock-alerts";
import { PharmacyCards } from "./pharmacy-summary";
import { QuickActions } from "./quick-actions";
import { RecentDocuments, RecentPayments } from "./recent-activity";

const FIGURES: readonly FigureSpec<Exclude<keyof DashboardFigures, "overdueCount">>[] = [
  {
    label: "Sales (This Month)",
    field: "salesPesewas",
    icon: TrendingUpIcon,
    tone: "bg-green-100 text-green-700 dark:bg-green-900/40 dark:text-green-300",
  },
  {
    label: "Purchases (This Month)",
    field: "purchasesPesewas",
    icon: ShoppingBagIcon,
    tone: "bg-orange-100 text-orange-700 dark:bg-orange-900/40 dark:text-orange-300",
  },
  {
    label: "Receivables",
    field: "receivablesPesewas",
    icon: HandCoinsIcon,
    tone: "bg-blue-100 text-blue-700 dark:bg-blue-900/40 dark:text-blue-300",
  },
  {
    label: "Payables",
    field: "payablesPesewas",
    icon: ReceiptIcon,
    tone: "bg-purple-100 text-purple-700 dark:bg-purple-900/40 dark:text-purple-300",
  },
  {
    label: "Cash In (This Month)",
    field: "cashInPesewas",
    icon: ArrowDownLeftIcon,
    tone: "bg-emerald-100 text-emerald-700 dark:bg-emerald-900/40 dark:text-emerald-300",
  },
  {
    label: "Cash Out (This Month)",
    field: "cashOutPesewas",
    icon: ArrowUpRightIcon,
    tone: "bg-rose-100 text-rose-700 dark:bg-rose-900/40 dark:text-rose-300",
  },
];

export function overdueText(count: number): string {
  return count === 1
    ? "1 overdue invoice needs attention"
    : `${count} overdue invoices need attention`;
}

function OverdueBanner({ count }: { count: number }) {
  if (count <= 0) return null;
  return (
    <div
      role="alert"
      className="flex items-center gap-3 rounded-lg border border-red-200 bg-red-50 px-4 py-3 text-red-900 dark:border-red-900/60 dark:bg-red-950/40 dark:text-red-200"
    >
      <TriangleAlertIcon aria-hidden className="size-5 shrink-0" />
      <div className="min-w-0 flex-1">
        <p className="font-medium">{overdueText(count)}</p>
        <p className="text-sm opacity-80">Payments past their due dates.</p>
      </div>
      <Button asChild variant="destructive" size="sm">
        <Link to="/invoices?status=Overdue">View</Link>
      </Button>
    </div>
  );
}

/**
 * "/": the month's figures and the latest activity, all from the company's local database, so
 * the page is the same with or without a connection. Only a pharmacy's counts come from the
 * service.
 */
export function DashboardPage() {
  const { data, error, refetch } = useDashboard();
  return (
    <div className="space-y-6">
      <h1 className="text-2xl font-bold">Dashboard</h1>
      {error && !data ? (
        <ErrorState message={error.message} onRetry={refetch} />
      ) : (
        <section aria-label="This month" className="grid gap-4 sm:grid-cols-2 xl:grid-cols-3">
          {FIGURES.map((figure) =>
            data ? (
              <FigureCard
                key={figure.field}
                label={figure.label}
                value={data.figures[figure.field]}
                icon={figure.icon}
                tone={figure.tone}
              />
            ) : (
              <FigurePlaceholder key={figure.field} />
            ),
          )}
        </section>
      )}
      <PharmacyCards />
      <QuickActions />
      <OverdueBanner count={data?.figures.overdueCount ?? 0} />
      <div className="grid gap-6 2xl:grid-cols-2">
        <RecentDocuments documents={data?.recentDocuments} />
        <RecentPayments payments={data?.recentPayments} />
      </div>
      <LowStockAlerts items={data?.lowStock} />
    </div>
  );
}
