import { Component, lazy, Suspense, useState, type ComponentType, type ReactNode } from "react";
import { Route } from "react-router";
import { ErrorState, LoadingState } from "@ui/states";
import { OFFLINE_ANALYTICS_MESSAGE } from "./widget-card";

// The page and its charts (Recharts) come in their own chunk, downloaded on the first visit to
// "/analytics" rather than with the client at every start.
const lazyAnalyticsPage = (): ComponentType =>
  lazy(() => import("./analytics-page").then((module) => ({ default: module.AnalyticsPage })));

interface LoadFailureProps {
  onRetry: () => void;
  children: ReactNode;
}

/**
 * Catches a chunk that could not be downloaded (no connection): without it the failed import
 * would take the whole frame down. The page needs a connection anyway, so it says so.
 */
class LoadFailure extends Component<LoadFailureProps, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override render() {
    if (this.state.failed) {
      return <ErrorState message={OFFLINE_ANALYTICS_MESSAGE} onRetry={this.props.onRetry} />;
    }
    return this.props.children;
  }
}

/** "/analytics": the page once its chunk is in; a failed download can be tried again. */
function AnalyticsRoute() {
  // A lazy component keeps a failed import for good, so a retry makes a new one (and a new
  // boundary, through the key).
  const [attempt, setAttempt] = useState(() => ({ Page: lazyAnalyticsPage(), count: 0 }));
  const { Page } = attempt;
  const retry = () => setAttempt({ Page: lazyAnalyticsPage(), count: attempt.count + 1 });
  return (
    <LoadFailure key={attempt.count} onRetry={retry}>
      <Suspense fallback={<LoadingState text="Loading analytics..." />}>
        <Page />
      </Suspense>
    </LoadFailure>
  );
}

/** The analytics page, in the main frame ("/analytics" needs ViewReports in the route table). */
export const analyticsRoutes = <Route path="/analytics" element={<AnalyticsRoute />} />;
