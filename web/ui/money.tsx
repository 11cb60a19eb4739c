import { useState, type ComponentProps } from "react";
import { cn } from "@ui/cn";
import { Input } from "@ui/input";
import { formatCurrency, formatGhs, formatMinorUnits } from "@money/format";
import { parseMinorUnits } from "@money/parse";

interface MoneyProps {
  /** Minor units of the currency (pesewas for GHS). */
  amount: number;
  /** Without a code: the home-currency form "GHS 12.50". */
  currency?: string | null;
  className?: string;
}

/** An amount as text, right-aligned figures; negative amounts in red. */
export function Money({ amount, currency, className }: MoneyProps) {
  const text = currency ? formatCurrency(amount, currency) : formatGhs(amount);
  return (
    <span className={cn("tabular-nums", amount < 0 && "text-destructive", className)}>{text}</span>
  );
}

type MoneyInputProps = Omit<ComponentProps<"input">, "value" | "onChange" | "type"> & {
  /** Minor units, or null while the field is empty or not a number. */
  value: number | null;
  onValueChange: (minorUnits: number | null) => void;
  allowNegative?: boolean;
};

/**
 * A decimal amount typed in major units ("12.50") and handed out as exact minor units. What the
 * user types is kept as typed while it means the value held, so "12." stays on screen.
 */
export function MoneyInput({
  value,
  onValueChange,
  allowNegative = false,
  className,
  ...props
}: MoneyInputProps) {
  const [text, setText] = useState(value === null ? "" : formatMinorUnits(value));
  const accept = (typed: string) => {
    const minor = parseMinorUnits(typed);
    return minor !== null && (allowNegative || minor >= 0) ? minor : null;
  };
  const shown = accept(text) === value ? text : value === null ? "" : formatMinorUnits(value);
  const invalid = shown.trim() !== "" && accept(shown) === null;
  return (
    <Input
      inputMode="decimal"
      autoComplete="off"
      value={shown}
      aria-invalid={invalid || props["aria-invalid"] === true || undefined}
      onChange={(event) => {
        setText(event.target.value);
        onValueChange(accept(event.target.value));
      }}
      className={cn("text-right tabular-nums", className)}
      {...props}
    />
  );
}
