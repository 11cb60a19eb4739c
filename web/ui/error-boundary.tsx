import { Component, type ReactNode } from "react";
import { useLocation, useNavigate } from "react-router";
import { Button } from "@ui/button";
import { ErrorState } from "@ui/states";

export const SCREEN_FAULT_MESSAGE = "Something went wrong while showing this screen.";

interface ErrorBoundaryProps {
  /** Shown in place of the children once they failed to render; `reset` renders them again. */
  fallback: (reset: () => void) => ReactNode;
  /** A change of this value (the path, say) clears a failure, so moving on shows the new screen. */
  resetKey?: unknown;
  children: ReactNode;
}

interface ErrorBoundaryState {
  failed: boolean;
  resetKey: unknown;
}

/**
 * Catches a fault while rendering the children, so one screen's fault shows a message instead of
 * emptying the whole window. React still reports the fault on the console.
 */
export class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  override state: ErrorBoundaryState = { failed: false, resetKey: this.props.resetKey };

  static getDerivedStateFromError(): Partial<ErrorBoundaryState> {
    return { failed: true };
  }

  static getDerivedStateFromProps(
    props: ErrorBoundaryProps,
    state: ErrorBoundaryState,
  ): Partial<ErrorBoundaryState> | null {
    return Object.is(props.resetKey, state.resetKey)
      ? null
      : { failed: false, resetKey: props.resetKey };
  }

  private readonly reset = () => this.setState({ failed: false });

  override render() {
    return this.state.failed ? this.props.fallback(this.reset) : this.props.children;
  }
}

/** The message of a screen that failed to render, with "Try again" and "Go back". */
function ScreenFault({ onRetry }: { onRetry: () => void }) {
  const navigate = useNavigate();
  return (
    <div className="flex flex-col items-center">
      <ErrorState message={SCREEN_FAULT_MESSAGE} onRetry={onRetry} className="pb-2" />
      <Button variant="ghost" size="sm" onClick={() => void navigate(-1)}>
        Go back
      </Button>
    </div>
  );
}

/** A boundary around the routed screens: a fault shows `ScreenFault`; another path clears it. */
export function ScreenBoundary({ children }: { children: ReactNode }) {
  const { pathname } = useLocation();
  return (
    <ErrorBoundary resetKey={pathname} fallback={(reset) => <ScreenFault onRetry={reset} />}>
      {children}
    </ErrorBoundary>
  );
}
