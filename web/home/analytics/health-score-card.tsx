import { cn } from "@ui/cn";
import { useHealthScore, type HealthScore } from "./analytics-data";
import { scoreTone, type ScoreTone } from "./analytics-format";
import { WidgetCard } from "./widget-card";

const BADGE: Record<ScoreTone, string> = {
  green: "border-green-600 text-green-700 dark:text-green-400",
  yellow: "border-yellow-500 text-yellow-600 dark:text-yellow-400",
  orange: "border-orange-500 text-orange-600 dark:text-orange-400",
  red: "border-red-600 text-red-700 dark:text-red-400",
};

const BAR: Record<ScoreTone, string> = {
  green: "bg-green-600",
  yellow: "bg-yellow-500",
  orange: "bg-orange-500",
  red: "bg-red-600",
};

const PARTS = ["revenue", "cashFlow", "receivables", "growth"] as const;

/** The service's health score: the overall score in a round badge, the four parts, the advice. */
export function HealthScoreCard() {
  const health = useHealthScore();
  return (
    <WidgetCard
      title="Business Health Score"
      failureTitle="Business Health"
      query={health}
      placeholderHeight={140}
    >
      {(data) => <HealthScoreBody health={data} />}
    </WidgetCard>
  );
}

function HealthScoreBody({ health }: { health: HealthScore }) {
  const recommendations = health.recommendations ?? [];
  return (
    <div className="flex flex-col gap-6 sm:flex-row sm:items-start">
      <div
        aria-label={`Overall score ${health.overallScore}`}
        data-tone={scoreTone(health.overallScore)}
        className={cn(
          "flex size-24 shrink-0 items-center justify-center self-center rounded-full border-4 text-3xl font-bold",
          BADGE[scoreTone(health.overallScore)],
        )}
      >
        {health.overallScore}
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-3">
        {PARTS.map((key) => {
          const part = health[key];
          const tone = scoreTone(part.score);
          return (
            <div key={key} className="flex items-center gap-3 text-sm">
              <span className="w-40 shrink-0">{part.name}</span>
              <div className="h-2 flex-1 overflow-hidden rounded-full bg-muted">
                <div
                  className={cn("h-full rounded-full", BAR[tone])}
                  style={{ width: `${Math.min(100, Math.max(0, part.score))}%` }}
                />
              </div>
              <span className={cn("w-8 text-right font-medium", BADGE[tone])}>{part.score}</span>
            </div>
          );
        })}
        {recommendations.length > 0 && (
          <ul className="mt-1 list-disc space-y-1 pl-5 text-sm text-muted-foreground">
            {recommendations.map((text) => (
              <li key={text}>{text}</li>
            ))}
          </ul>
        )}
      </div>
    </div>
  );
}
