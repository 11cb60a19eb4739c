import { lazy, Suspense, useState, type ComponentType } from "react";
import { Route } from "react-router";
import { ErrorBoundary } from "@ui/error-boundary";
import { ErrorState, LoadingState } from "@ui/states";
import { OFFLINE_ANALYTICS_MESSAGE } from "./widget-card";

// The page and its charts (Recharts) come in their own chunk, downloaded on the first visit to
// "/analytics" rather than with the client at every start.
const lazyAnalyticsPage = (): ComponentType =>
  lazy(() => import("./analytics-page").then((module) => ({ default: module.AnalyticsPage })));

/** "/analytics": the page once its chunk is in; a failed download can be tried again. */
function AnalyticsRoute() {
  // A lazy component keeps a failed import for good, so a retry makes a new one (and clears
  // the boundary, through its reset key).
  const [attempt, setAttempt] = useState(() => ({ Page: lazyAnalyticsPage(), count: 0 }));
  const { Page } = attempt;
  const retry = () => setAttempt({ Page: lazyAnalyticsPage(), count: attempt.count + 1 });
  return (
    // Catches a chunk that could not be downloaded (no connection), which would otherwise show
    // the frame's general fault; the page needs a connection anyway, so it says so.
    <ErrorBoundary
      resetKey={attempt.count}
      fallback={() => <ErrorState message={OFFLINE_ANALYTICS_MESSAGE} onRetry={retry} />}
    >
      <Suspense fallback={<LoadingState text="Loading analytics..." />}>
        <Page />
      </Suspense>
    </ErrorBoundary>
  );
}

/** The analytics page, in the main frame ("/analytics" needs ViewReports in the route table). */
export const analyticsRoutes = <Route path="/analytics" element={<AnalyticsRoute />} />;
