import type { ReactNode } from "react";
import { cn } from "@ui/cn";
import { FieldError, Label } from "@ui/input";

interface FormFieldProps {
  /** The control's id, so the label names it. */
  id: string;
  label: string;
  /** A line of help under the control. */
  hint?: string;
  /** The field's validation message; replaces nothing, shows under the hint. */
  error?: string | undefined;
  className?: string;
  children: ReactNode;
}

/** A labelled control with its help line and inline validation message. */
export function FormField({ id, label, hint, error, className, children }: FormFieldProps) {
  return (
    <div className={cn("flex flex-col gap-2", className)}>
      <Label htmlFor={id}>{label}</Label>
      {children}
      {hint && <p className="text-xs text-muted-foreground">{hint}</p>}
      <FieldError>{error}</FieldError>
    </div>
  );
}
