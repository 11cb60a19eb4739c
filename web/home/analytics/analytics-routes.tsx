import { Route } from "react-router";
import { AnalyticsPage } from "./analytics-page";

/** The analytics page, in the main frame ("/analytics" needs ViewReports in the route table). */
export const analyticsRoutes = <Route path="/analytics" element={<AnalyticsPage />} />;
