import { lazy, Suspense } from "react";
import { Route } from "react-router";

const PosPage = lazy(() => import("./pos-page").then((m) => ({ default: m.PosPage })));

/** The counter, full window (the route table's guard asks UsePOS). */
export const posRoutes = (
  <Route
    key="pos"
    path="/pos"
    element={
      <Suspense fallback={null}>
        <PosPage />
      </Suspense>
    }
  />
);
