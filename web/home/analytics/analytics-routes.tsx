import { lazy, Suspense } from "react";
import { Route } from "react-router";
import { Spinner } from "@ui/spinner";

// The page and its charts (Recharts) come in their own chunk, downloaded on the first visit to
// "/analytics" rather than with the client at every start.
const AnalyticsPage = lazy(() =>
  import("./analytics-page").then((module) => ({ default: module.AnalyticsPage })),
);

/** Shown while the page's chunk downloads. */
function AnalyticsLoading() {
  return (
    <div className="flex justify-center py-16" aria-busy="true" aria-label="Loading analytics">
      <Spinner className="text-muted-foreground" />
    </div>
  );
}

/** The analytics page, in the main frame ("/analytics" needs ViewReports in the route table). */
export const analyticsRoutes = (
  <Route
    path="/analytics"
    element={
      <Suspense fallback={<AnalyticsLoading />}>
        <AnalyticsPage />
      </Suspense>
    }
  />
);
