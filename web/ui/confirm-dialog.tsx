import { AlertDialog } from "radix-ui";
import { useSyncExternalStore } from "react";
import { buttonVariants } from "@ui/button";
import { cn } from "@ui/cn";

export interface ConfirmOptions {
  title: string;
  description?: string;
  confirmText?: string;
  cancelText?: string;
  /** Red confirm button, for deleting, voiding and the like. */
  destructive?: boolean;
}

interface Pending extends ConfirmOptions {
  resolve: (answer: boolean) => void;
}

// One question at a time: asking again while a question is open answers the open one "no".
let pending: Pending | null = null;
const listeners = new Set<() => void>();

function setPending(next: Pending | null) {
  pending = next;
  for (const listener of listeners) listener();
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/**
 * Asks a yes-or-no question and resolves with the answer: true for the confirm button, false for
 * cancel, Escape or a newer question. Needs `ConfirmDialogHost` mounted once near the root.
 */
export function confirm(options: ConfirmOptions): Promise<boolean> {
  pending?.resolve(false);
  return new Promise<boolean>((resolve) => setPending({ ...options, resolve }));
}

function answer(value: boolean) {
  const current = pending;
  if (!current) return;
  setPending(null);
  current.resolve(value);
}

/** Shows the question `confirm` asked. Mounted once beside the toast area. */
export function ConfirmDialogHost() {
  const question = useSyncExternalStore(subscribe, () => pending);
  return (
    <AlertDialog.Root open={question !== null} onOpenChange={(open) => !open && answer(false)}>
      <AlertDialog.Portal>
        <AlertDialog.Overlay className="fixed inset-0 z-50 bg-black/50" />
        <AlertDialog.Content className="fixed left-1/2 top-1/2 z-50 grid w-[calc(100%-2rem)] max-w-md -translate-x-1/2 -translate-y-1/2 gap-4 rounded-lg border border-border bg-background p-6 text-foreground shadow-lg">
          <AlertDialog.Title className="text-lg font-semibold">{question?.title}</AlertDialog.Title>
          {question?.description ? (
            <AlertDialog.Description className="text-sm text-muted-foreground">
              {question.description}
            </AlertDialog.Description>
          ) : (
            <AlertDialog.Description className="sr-only">{question?.title}</AlertDialog.Description>
          )}
          <div className="flex flex-col-reverse gap-2 sm:flex-row sm:justify-end">
            <AlertDialog.Cancel
              className={buttonVariants({ variant: "outline" })}
              onClick={() => answer(false)}
            >
              {question?.cancelText ?? "Cancel"}
            </AlertDialog.Cancel>
            <AlertDialog.Action
              className={cn(
                buttonVariants({ variant: question?.destructive ? "destructive" : "default" }),
              )}
              onClick={() => answer(true)}
            >
              {question?.confirmText ?? "Confirm"}
            </AlertDialog.Action>
          </div>
        </AlertDialog.Content>
      </AlertDialog.Portal>
    </AlertDialog.Root>
  );
}
