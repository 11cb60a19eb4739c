import { CircleAlertIcon, InboxIcon, type LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "@ui/button";
import { cn } from "@ui/cn";

interface EmptyStateProps {
  title: string;
  description?: string;
  icon?: LucideIcon;
  /** A button or link, for example "Add your first item". */
  action?: ReactNode;
  className?: string;
}

export function EmptyState({
  title,
  description,
  icon: Icon = InboxIcon,
  action,
  className,
}: EmptyStateProps) {
  return (
    <div className={cn("flex flex-col items-center gap-2 px-6 py-10 text-center", className)}>
      <Icon aria-hidden className="size-8 text-muted-foreground" />
      <p className="font-medium">{title}</p>
      {description && <p className="max-w-md text-sm text-muted-foreground">{description}</p>}
      {action && <div className="pt-2">{action}</div>}
    </div>
  );
}

interface ErrorStateProps {
  message: string;
  onRetry?: () => void;
  /** The retry button's text; "Try again" unless told. */
  retryText?: string;
  className?: string;
}

export function ErrorState({
  message,
  onRetry,
  retryText = "Try again",
  className,
}: ErrorStateProps) {
  return (
    <div
      role="alert"
      className={cn("flex flex-col items-center gap-2 px-6 py-10 text-center", className)}
    >
      <CircleAlertIcon aria-hidden className="size-8 text-destructive" />
      <p className="text-sm text-destructive">{message}</p>
      {onRetry && (
        <Button variant="outline" size="sm" onClick={onRetry}>
          {retryText}
        </Button>
      )}
    </div>
  );
}

export function LoadingState({
  text = "Loading...",
  className,
}: {
  text?: string;
  className?: string;
}) {
  return <p className={cn("px-6 py-10 text-center text-muted-foreground", className)}>{text}</p>;
}
