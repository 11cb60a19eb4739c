import type { ComponentProps, ReactNode } from "react";
import { cn } from "@ui/cn";
import { FieldError, Input, Label } from "@ui/input";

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

type TextFieldProps = Omit<ComponentProps<typeof Input>, "id" | "value" | "onChange"> & {
  id: string;
  label: string;
  value: string;
  onValueChange: (value: string) => void;
  hint?: string;
  error?: string | undefined;
};

/** A labelled text input: the common case of `FormField` around one `Input`. */
export function TextField({
  id,
  label,
  hint,
  error,
  value,
  onValueChange,
  ...input
}: TextFieldProps) {
  return (
    <FormField id={id} label={label} hint={hint} error={error}>
      <Input id={id} value={value} onChange={(e) => onValueChange(e.target.value)} {...input} />
    </FormField>
  );
}
