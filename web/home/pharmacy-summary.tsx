import { CalendarClockIcon, ClipboardListIcon, FileClockIcon, PackageXIcon } from "lucide-react";
import { useCompanySettings } from "@account/company-settings";
import { usePharmacySummary, type PharmacySummary } from "./dashboard-data";
import { FigureCard, FigurePlaceholder, type FigureSpec } from "./figure-card";

const CARDS: readonly FigureSpec<keyof PharmacySummary>[] = [
  {
    label: "Expired Items",
    field: "expiredBatchCount",
    icon: PackageXIcon,
    tone: "bg-red-100 text-red-700 dark:bg-red-900/40 dark:text-red-300",
  },
  {
    label: "Expiring Soon",
    field: "expiringSoonBatchCount",
    icon: CalendarClockIcon,
    tone: "bg-amber-100 text-amber-700 dark:bg-amber-900/40 dark:text-amber-300",
  },
  {
    label: "Pending Rx",
    field: "pendingPrescriptionCount",
    icon: ClipboardListIcon,
    tone: "bg-blue-100 text-blue-700 dark:bg-blue-900/40 dark:text-blue-300",
  },
  {
    label: "Pending Claims",
    field: "pendingClaimCount",
    icon: FileClockIcon,
    tone: "bg-purple-100 text-purple-700 dark:bg-purple-900/40 dark:text-purple-300",
  },
];

/**
 * A pharmacy's four counts from the service. Other companies see nothing and nothing is asked.
 * Without an answer (offline, or the service has none) the failure's text stands in the cards'
 * place; the rest of the dashboard does not depend on it.
 */
export function PharmacyCards() {
  const pharmacy = useCompanySettings().data?.businessType === "Pharmacy";
  const summary = usePharmacySummary(pharmacy);
  if (!pharmacy) return null;
  if (summary.error) {
    return (
      <p
        role="status"
        className="rounded-lg border border-dashed border-border px-4 py-3 text-sm text-muted-foreground"
      >
        {summary.error.message}
      </p>
    );
  }
  return (
    <section aria-label="Pharmacy" className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
      {CARDS.map((card) =>
        summary.data ? (
          <FigureCard
            key={card.field}
            label={card.label}
            value={summary.data[card.field]}
            kind="count"
            icon={card.icon}
            tone={card.tone}
          />
        ) : (
          <FigurePlaceholder key={card.field} />
        ),
      )}
    </section>
  );
}
