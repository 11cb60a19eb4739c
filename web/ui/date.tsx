import type { ComponentProps } from "react";
import { Input } from "@ui/input";

const YMD = /^(\d{4})-(\d{2})-(\d{2})$/;

/** Today's calendar date by the UTC clock, the default of every date field. */
export function todayUtc(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}

/**
 * A "YYYY-MM-DD" accounting date in the platform's locale, built from its parts so that no time
 * zone can move it to the day before. Texts that are not such a date are shown as they are.
 */
export function formatDate(ymd: string | null | undefined, locale?: string): string {
  if (!ymd) return "-";
  const match = YMD.exec(ymd.slice(0, 10));
  if (!match) return ymd;
  const [, y, m, d] = match;
  const date = new Date(Number(y), Number(m) - 1, Number(d));
  return date.toLocaleDateString(locale, { year: "numeric", month: "short", day: "numeric" });
}

/** An instant ("…T…Z") as the platform's local date and time. */
export function formatDateTime(iso: string | null | undefined, locale?: string): string {
  if (!iso) return "-";
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return iso;
  return date.toLocaleString(locale, { dateStyle: "medium", timeStyle: "short" });
}

export function DateText({
  value,
  className,
}: {
  value: string | null | undefined;
  className?: string;
}) {
  return (
    <time dateTime={value ?? undefined} className={className}>
      {formatDate(value)}
    </time>
  );
}

type DateInputProps = Omit<ComponentProps<"input">, "type" | "value" | "onChange"> & {
  /** "YYYY-MM-DD" or "" when empty. */
  value: string;
  onValueChange: (ymd: string) => void;
};

/** The platform's date picker; its value is always a "YYYY-MM-DD" text or "". */
export function DateInput({ value, onValueChange, ...props }: DateInputProps) {
  return (
    <Input
      type="date"
      value={value}
      onChange={(event) => onValueChange(event.target.value)}
      {...props}
    />
  );
}
